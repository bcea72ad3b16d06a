/*
 * Finds the log file's path by scanning the main configuration file line by line for "logfile
 * <path>". When no such line is found, the installation's default log path is used.
 */
#include "common/files/logfile.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim_all.hpp>

#include "config/install_root.h"
#include "config/installation_files.h"

namespace vx_utils_common {

std::string get_logfile() {
  const std::string config_path = velarion::install_path(velarion::installation_files::main_config);
  std::ifstream config(config_path);
  if (!config.is_open()) {
    std::cerr << "Can't open config file: " << config_path << std::endl;
    std::exit(1);
  }
  static constexpr char kKey[] = "logfile ";
  static constexpr std::size_t kKeyLength = sizeof kKey - 1;
  std::string logfile = velarion::install_path(velarion::installation_files::log_file);
  std::string line;
  while (std::getline(config, line)) {
    // Tabs become blanks and trim_all collapses runs, so "logfile\t\t/x" matches kKey.
    boost::algorithm::replace_all(line, "\t", " ");
    boost::algorithm::trim_all(line);
    // Comment lines and lines for other keys are skipped; "logfile" alone, with no value, trims to
    // no trailing blank and never matches.
    if (line.empty() || line.front() == '#' || line.compare(0, kKeyLength, kKey) != 0) continue;
    // Each later match overwrites the earlier one, so the last wins.
    logfile = line.substr(kKeyLength);
  }
  return logfile;
}

}  // namespace vx_utils_common
