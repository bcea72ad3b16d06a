#pragma once
// A fresh installation root with the logging framework in its default
// configuration, for tests of code that logs: every statement lands in
// <root>/log/Velarion.log, and task logs in <root>/log/task_<id>.log.
// The framework's settings are restored when the object goes away.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "logging/vx_logger.h"
#include "tests/support/temp_root.h"

namespace vx_test {

class logged_root {
 public:
  explicit logged_root(VxLogLvl::Level threshold = VxLogLvl::Info) {
    std::filesystem::create_directories(root_.path() / "etc");
    std::filesystem::create_directories(root_.path() / "log");
    VxLogStream::restore_defaults();
    // The test decides the configuration; no statement reads the file.
    VxLogStream::read_config_.store(false);
    VxLogStream::set_properties(threshold, 1, 10);
  }
  ~logged_root() {
    VxLogStream::restore_defaults();
    // Later statements of the test program go to standard output instead
    // of reading a configuration from a root that no longer exists.
    VxLogStream::read_config_.store(false);
  }
  logged_root(const logged_root&) = delete;
  logged_root& operator=(const logged_root&) = delete;

  const std::filesystem::path& path() const { return root_.path(); }
  std::filesystem::path log_path() const { return root_.path() / "log" / "Velarion.log"; }
  std::filesystem::path task_log_path(unsigned long long task_id) const {
    return root_.path() / "log" / ("task_" + std::to_string(task_id) + ".log");
  }
  // The whole text of a file; empty when it does not exist.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string log_text() const { return read(log_path()); }

 private:
  temp_root root_;
};

}  // namespace vx_test
