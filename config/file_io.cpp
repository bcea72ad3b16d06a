#include "config/file_io.h"

#include <unistd.h>

#include <cerrno>

namespace velarion {

file_descriptor::~file_descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool file_descriptor::close() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close reports an error, so it
  // is never retried.
  return ::close(fd) == 0;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace velarion
