#include "devices/working_directory.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace velarion_lsscsi {

working_directory_guard::working_directory_guard() : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

working_directory_guard::~working_directory_guard() {
  if (fd_ >= 0) {
    restore();
    ::close(fd_);
  }
}

bool working_directory_guard::restore() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return ::fchdir(fd_) == 0;
}

}  // namespace velarion_lsscsi
