#include "common/secrets/md5sum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/secrets/crypto.h"
#include "common/secrets/digests.h"
#include "config/file_io.h"
#include "logging/vx_logger.h"

namespace {

// Read size: a multiple of the 4096-byte block, large enough that system
// calls cost nothing next to the hashing.
constexpr std::size_t kReadBytes = std::size_t{4096} * 64;

// Reads exactly `length` bytes unless the file ends or fails first.
bool read_exactly(int fd, unsigned char* buffer, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::read(fd, buffer + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

namespace velarion_common {

std::string md5sum(const std::string& path) {
  const char* const signature = __PRETTY_FUNCTION__;
  const auto failure = [&](const char* what) {
    VxLogWrapper(VxLogLvl::Error) << signature << ": " << what << path << std::endl;
    return std::string();
  };
  // Opening a FIFO waits for a writer, and opening a device may act on it
  // (a tape rewinds): only a regular file is opened, without blocking in
  // case it is swapped for a FIFO in between.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return failure("not a regular file: ");
  const velarion::file_descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return failure("can't open file: ");
  if (::fstat(file.get(), &status) != 0) return std::string();
  if (!S_ISREG(status.st_mode)) return failure("not a regular file: ");
  if (status.st_size <= 0) return std::string();
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  crypto::hasher md5(crypto::hash_kind::md5);
  const auto buffer = std::make_unique<unsigned char[]>(kReadBytes);
  auto remaining = static_cast<std::size_t>(status.st_size);
  while (remaining > 0) {
    const std::size_t now = std::min(remaining, kReadBytes);
    if (!read_exactly(file.get(), buffer.get(), now)) return failure("read error. File: ");
    md5.update(buffer.get(), now);
    remaining -= now;
  }
  unsigned char digest[16];
  if (!md5.finish(digest)) return failure("digest failed. File: ");
  return digest_as_string(digest, sizeof digest);
}

}  // namespace velarion_common
