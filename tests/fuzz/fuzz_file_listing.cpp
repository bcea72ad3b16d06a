// The reader of the file-listing document (parse_file_listing_json) on any
// bytes. Input: the whole content of the document file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/files/file_listing_json.h"
#include "logging/vx_logger.h"

namespace {

// The document lives in memory, behind a path that the reader opens anew
// each run.
int document = -1;
std::string document_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Rejected documents log an Error each; writing them would slow the
  // fuzzer down without finding anything, and the framework must not look
  // for its configuration under the installation root.
  VxLogStream::read_config_.store(false);
  VxLogStream::disable_logging();
  document = ::memfd_create("file_listing", MFD_CLOEXEC);
  if (document < 0) std::abort();
  document_path = "/proc/self/fd/" + std::to_string(document);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(document, 0) != 0) std::abort();
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::pwrite(document, data + written, size - written, static_cast<off_t>(written));
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  std::vector<std::string> lines;
  const int result = velarion_common::parse_file_listing_json(document_path, lines);
  // A refused document adds nothing; every value of an accepted one is
  // followed by a blank (an entry without members gives an empty line).
  if (result != 0 && !lines.empty()) std::abort();
  for (const std::string& line : lines) {
    if (!line.empty() && line.back() != ' ') std::abort();
  }
  return 0;
}
