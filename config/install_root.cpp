/*
 * Finds the installation root from the environment or a fixed default; each function here reads
 * the variable again.
 */
#include "config/install_root.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace velarion {

namespace {

const char* root_from_environment() {
  const char* root = std::getenv(install_root_variable);
  return root != nullptr && *root != '\0' ? root : nullptr;
}

}  // namespace

std::string install_root() {
  if (const char* root = root_from_environment()) {
    // Trailing slashes go, but a lone one stays: "/srv/vx//" becomes "/srv/vx", while "/" stays
    // "/".
    std::string text(root);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  return "/opt/velarion";
}

std::string install_path(const std::string& relative) {
  return install_root() + "/" + relative;
}

bool install_root_is_default() { return root_from_environment() == nullptr; }

bool install_root_exists() {
  struct stat status {};
  if (::stat(install_root().c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  // Other stat errors, such as EACCES, leave the answer open and count as present.
  return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace velarion
