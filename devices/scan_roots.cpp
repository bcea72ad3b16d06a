/*
 * Keeps the sysfs and device roots in one function-local static, which starts at the defaults and
 * which set_scan_roots overwrites. The accessors hand out references into that static, and those
 * references see every later change.
 */
#include "devices/scan_roots.h"

#include <filesystem>
#include <system_error>

#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

namespace {

struct roots {
  std::string sysfs = sysfsroot;
  std::string dev = dev_dir;
  std::string dev_absolute = dev_dir;
};

roots& current() {
  static roots value;
  return value;
}

std::string absolute_of(const std::string& dir) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(dir, error);
  // When absolute() fails, the text is kept as given. Otherwise it is normalized and its trailing
  // slashes are dropped, except for a lone "/"; so "sys/" taken under /tmp becomes "/tmp/sys".
  std::string text = error ? dir : path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

void set_scan_roots(const std::string& sysfs, const std::string& dev) {
  roots& r = current();
  r.sysfs = sysfs.empty() ? std::string(sysfsroot) : absolute_of(sysfs);
  r.dev = dev.empty() ? std::string(dev_dir) : dev;
  while (r.dev.size() > 1 && r.dev.back() == '/') r.dev.pop_back();
  r.dev_absolute = dev.empty() ? std::string(dev_dir) : absolute_of(dev);
}

const std::string& sysfs_root() { return current().sysfs; }
const std::string& dev_root() { return current().dev; }
const std::string& dev_root_absolute() { return current().dev_absolute; }

}  // namespace velarion_lsscsi
