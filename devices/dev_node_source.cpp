#include "devices/dev_node_source.h"

#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "devices/scan_roots.h"

namespace velarion_lsscsi {

namespace {

dev_node_source& source() {
  static dev_node_source value = read_dev_directory;
  return value;
}

// Closes the directory on every way out, the sink's exceptions included.
struct directory_stream {
  explicit directory_stream(const char* path) : d(::opendir(path)) {}
  ~directory_stream() {
    if (d != nullptr) ::closedir(d);
  }
  directory_stream(const directory_stream&) = delete;
  directory_stream& operator=(const directory_stream&) = delete;
  DIR* d;
};

}  // namespace

void read_dev_directory(const dev_node_sink& take) {
  const directory_stream dir(dev_root_absolute().c_str());
  if (dir.d == nullptr) return;
  while (const struct dirent* e = ::readdir(dir.d)) {
    // The entry's type, when the file system gives it, is what lstat would
    // say; only possible nodes need their numbers and time.
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_BLK && e->d_type != DT_CHR) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir.d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool block = S_ISBLK(st.st_mode);
    if (!block && !S_ISCHR(st.st_mode)) continue;
    const dev_node node{e->d_name, block ? BLK_DEV : CHR_DEV, major(st.st_rdev), minor(st.st_rdev), st.st_mtime};
    if (!take(node)) return;
  }
}

void set_dev_node_source(dev_node_source replacement) {
  source() = replacement ? std::move(replacement) : dev_node_source(read_dev_directory);
}

const dev_node_source& current_dev_node_source() { return source(); }

}  // namespace velarion_lsscsi
