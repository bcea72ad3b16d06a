/*
 * Holds the working directory open with O_PATH, so fchdir can return to it even after its path
 * changes. If that open failed, restore reports EBADF.
 */
#include "devices/working_directory.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace velarion_lsscsi {

working_directory_guard::working_directory_guard() : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

working_directory_guard::~working_directory_guard() {
  if (fd_.get() >= 0) restore();
}

bool working_directory_guard::restore() {
  if (fd_.get() < 0) {
    errno = EBADF;
    return false;
  }
  return ::fchdir(fd_.get()) == 0;
}

}  // namespace velarion_lsscsi
