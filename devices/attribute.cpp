#include "devices/attribute.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/file_io.h"
#include "devices/c_text.h"
#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

namespace {

// Up to `want` bytes; -1 on a read error. A regular file (and a sysfs
// attribute) returns less than asked only at its end, so a short read ends
// the loop without a further call that would only return 0.
long read_up_to(int fd, char* buf, long want) {
  long got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd, buf + got, static_cast<std::size_t>(want - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    got += n;
    if (n == 0 || got < want) break;
  }
  return got;
}

}  // namespace

bool get_value(const char* dir_name, const char* base_name, char* value, int len) {
  char path[LMAX_PATH];
  if (std::strlen(dir_name) + 1 + std::strlen(base_name) >= static_cast<std::size_t>(LMAX_PATH)) return false;
  scnpr(path, LMAX_PATH, "%s/%s", dir_name, base_name);
  // Attributes are regular files. Anything else is unreadable: a FIFO would
  // block, a device need not end and opening one can act on it, and a link
  // leads out of the tree. O_NONBLOCK keeps the open itself from waiting.
  const velarion::file_descriptor fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
  if (fd.get() < 0) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (len >= 1) {
    // The line fits when its feed is among the first len bytes, or when the
    // file ends within len - 1 bytes without one. Never more than len bytes
    // are read, whatever the file's size.
    const long got = read_up_to(fd.get(), value, len);
    const void* feed = got > 0 ? std::memchr(value, '\n', static_cast<std::size_t>(got)) : nullptr;
    if (feed != nullptr) {
      *static_cast<char*>(const_cast<void*>(feed)) = '\0';
    } else if (got > 0 && got < len) {
      value[got] = '\0';
    } else {
      value[0] = '\0';
    }
  }
  return true;
}

}  // namespace velarion_lsscsi
