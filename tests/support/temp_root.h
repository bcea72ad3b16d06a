#pragma once
// A fresh installation root for one test: a temporary directory that
// VELARION_ROOT points to while the object lives. Removed with its content.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace vx_test {

// A new empty directory under the system's temporary directory, named
// `prefix` plus a unique suffix; aborts the test program when none can be made.
inline std::filesystem::path make_temp_directory(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

class temp_root {
 public:
  temp_root() : path_(make_temp_directory("vx_root_")) {
    const char* old = std::getenv("VELARION_ROOT");
    if (old != nullptr) previous_ = old, had_previous_ = true;
    ::setenv("VELARION_ROOT", path_.c_str(), 1);
  }
  ~temp_root() {
    if (had_previous_) ::setenv("VELARION_ROOT", previous_.c_str(), 1);
    else ::unsetenv("VELARION_ROOT");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  temp_root(const temp_root&) = delete;
  temp_root& operator=(const temp_root&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string previous_;
  bool had_previous_ = false;
};

}  // namespace vx_test
