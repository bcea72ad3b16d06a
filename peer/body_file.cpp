/*
 * Reads a whole regular file into a string sized from fstat, refusing non-regular files and files
 * larger than largest_body_file before allocating, and wraps each failure in a runtime_error
 * naming the option and the path.
 */
#include "peer/body_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "config/file_io.h"

namespace vx_peer {

std::string read_body_file(const std::string& path) {
  const auto fail = [&path](const std::string& why) {
    return std::runtime_error("\"raw_body_file\" " + path + ": " + why);
  };
  // Without blocking: opening a FIFO would wait for a writer.
  const velarion::file_descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) throw fail(std::string("cannot be opened: ") + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw fail(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw fail("not a regular file");
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > largest_body_file) {
    throw fail(std::to_string(size) + " bytes, more than the " + std::to_string(largest_body_file) +
               " that a payload header can announce");
  }
  // The string is sized once and filled in place; a file that shrinks after fstat yields a shorter
  // body, cut to size by the final resize.
  std::string body(static_cast<std::size_t>(size), '\0');
  // What the file held when it was opened: one that grows is not followed.
  std::size_t filled = 0;
  while (filled < body.size()) {
    const ssize_t n = ::read(file.get(), &body[filled], body.size() - filled);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      throw fail(std::string("cannot be read: ") + std::strerror(errno));
    }
  }
  body.resize(filled);
  return body;
}

}  // namespace vx_peer
