/*
 * Sends scan messages through the logging wrapper to one named destination per call: standard
 * error, the installation's log file or the default destination. report writes one error to both
 * standard error and the log file, and report_error builds the " error: " forms for it. The
 * console stream pointer lives in a function-local static, so it is initialized on first use
 * whatever the order of static initialization. set_scan_console returns the stream it replaced,
 * which lets scoped_scan_console put it back.
 */
#include "devices/scan_log.h"

#include <iostream>

#include "config/install_root.h"
#include "config/installation_files.h"
#include "logging/destination_factory.h"
#include "logging/log_wrapper.h"

namespace velarion_lsscsi {

namespace {

std::ostream*& console_stream() {
  static std::ostream* stream = &std::cout;
  return stream;
}

}  // namespace

std::string scan_log_file() { return velarion::install_path(velarion::installation_files::log_file); }

void log_to_stderr(VxLogLvl::Level level, const std::string& text) {
  VxLogWrapper(level, VxDestinationStrategy::MostSpecific, VxDestination::Stderr()) << text << std::endl;
}

void log_to_file(VxLogLvl::Level level, const std::string& text) {
  VxLogWrapper(level, VxDestinationStrategy::MostSpecific, VxDestination::File(scan_log_file())) << text
                                                                                                 << std::endl;
}

void log_to_default(VxLogLvl::Level level, const std::string& text) { VxLogWrapper(level) << text << std::endl; }

void report(const char* signature, const std::string& stderr_text, const std::string& file_text) {
  log_to_stderr(VxLogLvl::Error, stderr_text);
  // The signature comes first, so a report_error line in the file reads the signature, then ":
  // error: ", then the text.
  log_to_file(VxLogLvl::Error, signature + file_text);
}

void report_error(const char* signature, const std::string& text) {
  report(signature, " error: " + text, ": error: " + text);
}

std::ostream& scan_console() { return *console_stream(); }

std::ostream& set_scan_console(std::ostream& console) {
  std::ostream& previous = *console_stream();
  console_stream() = &console;
  return previous;
}

}  // namespace velarion_lsscsi
