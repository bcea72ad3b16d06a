#pragma once
// Where the scanner and the collector send their messages: standard error,
// the installation's log file "log/Velarion.log" (each message prefixed
// there by the reporting function's signature) or the framework's default
// destination. Each statement goes to the named destination only.

#include <iosfwd>
#include <string>

#include "logging/log_level.h"

namespace velarion_lsscsi {

// The installation's log file.
std::string scan_log_file();

void log_to_stderr(VxLogLvl::Level level, const std::string& text);
void log_to_file(VxLogLvl::Level level, const std::string& text);
void log_to_default(VxLogLvl::Level level, const std::string& text);

// One Error in both places a failure of the scan is reported: stderr_text
// as it is to standard error, and `signature` (the reporting function's
// __PRETTY_FUNCTION__) directly followed by file_text to the log file.
void report(const char* signature, const std::string& stderr_text, const std::string& file_text);

// The common form of report: " error: " + text to standard error and
// signature + ": error: " + text to the log file.
void report_error(const char* signature, const std::string& text);

// The stream of the scanner's console messages (a missing buffer for an LU
// name, a VPD file replaced while it was opened), standard output unless a
// program sets another; vx_devices keeps standard output for its document.
// The stream is not owned and must outlive the scans that write to it.
std::ostream& scan_console();
// Sets the console stream; returns the previous one.
std::ostream& set_scan_console(std::ostream& console);

// Sends the console messages to `console` while it lives, then back.
class scoped_scan_console {
 public:
  explicit scoped_scan_console(std::ostream& console) : previous_(set_scan_console(console)) {}
  ~scoped_scan_console() { set_scan_console(previous_); }
  scoped_scan_console(const scoped_scan_console&) = delete;
  scoped_scan_console& operator=(const scoped_scan_console&) = delete;

 private:
  std::ostream& previous_;
};

}  // namespace velarion_lsscsi
