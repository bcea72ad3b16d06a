#include "cli/standard_descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vx_cli {

std::optional<standard_descriptors> hold_standard_descriptors() {
  standard_descriptors found;
  bool* closed[] = {&found.input_closed, &found.output_closed, &found.error_closed};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *closed[fd] = true;
    // Not close-on-exec: it stands where a standard descriptor belongs.
    const int stand_in = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (stand_in < 0) return std::nullopt;
    // Every lower descriptor is open by now, so the stand-in lands on `fd`.
    if (stand_in != fd) {
      const bool moved = ::dup2(stand_in, fd) == fd;
      ::close(stand_in);
      if (!moved) return std::nullopt;
    }
  }
  return found;
}

bool standard_input_readable() {
  const int flags = ::fcntl(0, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

}  // namespace vx_cli
