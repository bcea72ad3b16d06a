#pragma once
// Small file helpers shared by the configuration-file tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace config_test {

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace config_test
