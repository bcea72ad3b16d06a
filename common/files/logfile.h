#pragma once
// Where the installation's tools write their log, by the main configuration
// file ("etc/config.file" under the installation root).

#include <string>

namespace vx_utils_common {

// The value of the last "logfile <path>" line of the main configuration
// file (tabs read as blanks, runs of blanks as one), or "log/Velarion.log"
// under the installation root when there is none.
//
// ENDS THE PROCESS: when the configuration file cannot be opened, prints
// "Can't open config file: <path>" to standard error and calls exit(1).
// Tools call this at start, where no configuration means no use going on;
// code that must survive a missing file checks for the file first.
std::string get_logfile();

}  // namespace vx_utils_common
