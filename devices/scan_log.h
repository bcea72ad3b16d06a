#pragma once
// Where the scanner and the collector send their messages: standard error,
// the installation's log file "log/Velarion.log" (each message prefixed
// there by the reporting function's signature) or the framework's default
// destination. Each statement goes to the named destination only.

#include <string>

#include "logging/log_level.h"

namespace velarion_lsscsi {

// The installation's log file.
std::string scan_log_file();

void log_to_stderr(VxLogLvl::Level level, const std::string& text);
void log_to_file(VxLogLvl::Level level, const std::string& text);
void log_to_default(VxLogLvl::Level level, const std::string& text);

// One Error in both places a failure of the scan is reported: `console` as
// it is to standard error, and `signature` (the reporting function's
// __PRETTY_FUNCTION__) directly followed by `file` to the log file.
void report(const char* signature, const std::string& console, const std::string& file);

// The common form of report: " error: " + text to standard error and
// signature + ": error: " + text to the log file.
void report_error(const char* signature, const std::string& text);

}  // namespace velarion_lsscsi
