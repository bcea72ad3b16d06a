/*
 * Creates destinations by type, each as a new object owned by the returned pointer. The file
 * destination's name comes from velarion::install_path, evaluated on every call, so each
 * FILE_LOGGER request builds a fresh FileLogger.
 */
#include "logging/destination_factory.h"

#include "config/install_root.h"
#include "config/installation_files.h"
#include "logging/console_destinations.h"
#include "logging/file_destination.h"
#include "logging/server_destination.h"
#include "logging/syslog_destinations.h"

namespace VxDestination {

VxLoggerPtr Stdout() { return std::make_unique<StdoutLogger>(); }
VxLoggerPtr Stderr() { return std::make_unique<StderrLogger>(); }
VxLoggerPtr Syslog() { return std::make_unique<SyslogLogger>(); }
VxLoggerPtr RSyslog() { return std::make_unique<RemoteSyslogLogger>(); }
VxLoggerPtr Server() { return std::make_unique<ServerLogger>(); }
VxLoggerPtr File(const std::string& file_name) { return std::make_unique<FileLogger>(file_name); }

VxLoggerPtr get_logger(DestinationType type) {
  switch (type) {
    case STDOUT_LOGGER: return Stdout();
    case STDERR_LOGGER: return Stderr();
    case SYSLOG_LOGGER: return Syslog();
    case REMOTE_SYSLOG_LOGGER: return RSyslog();
    case SERVER_LOGGER: return Server();
    case FILE_LOGGER: return File(velarion::install_path(velarion::installation_files::log_file));
  }
  // Reached only for a value outside the enumerators, such as a type cast from 6, which yields a
  // standard-output destination.
  return Stdout();
}

}  // namespace VxDestination
