#include "config/install_root.h"

#include <cstdlib>

namespace velarion {

std::string install_root() {
  const char* root = std::getenv("VELARION_ROOT");
  if (root != nullptr && *root != '\0') {
    std::string text(root);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  return "/opt/velarion";
}

std::string install_path(const std::string& relative) {
  return install_root() + "/" + relative;
}

}  // namespace velarion
