/*
 * Resets the logging framework's process-wide state for tests. The stream's own settings are reset
 * first, under properties_mtx. The file, syslog and server destinations' settings follow, each
 * under that destination's settings mutex where it has one. The stream lock is released before any
 * destination settings are touched.
 */
#include <mutex>

#include "logging/file_destination.h"
#include "logging/log_stream.h"
#include "logging/server_destination.h"
#include "logging/syslog_destinations.h"

void VxLogStream::restore_defaults() {
  {
    std::lock_guard<std::recursive_mutex> lock(properties_mtx);
    m_logging_enabled.store(true);
    read_config_.store(true);
    global_log_level_.store(VxLogLvl::InfoMask);
    log_locally = true;
    logging_type = vx_reporting::LoggingType::Local;
    suppress_remote_server_logging_.store(false);
    default_loggers_.clear();
    log_level_mask_default_loggers_.clear();
    logging_function_current.store(0);
    tag_.clear();
    console_colours_.store(VxDestination::ConsoleColours::Auto);
  }
  VxDestination::FileLogger::set_max_size(1);
  VxDestination::FileLogger::set_max_rotate(10);
  VxDestination::SyslogLogger::reset();
  VxDestination::RemoteSyslogLogger::configure("", 0, vx_reporting::ConnectionType::TCP);
  {
    std::lock_guard<std::mutex> lock(VxDestination::RemoteSyslogLogger::settings_mutex());
    VxDestination::RemoteSyslogLogger::tag = "Velarion";
  }
  VxDestination::RemoteSyslogLogger::reset();
  {
    std::lock_guard<std::mutex> lock(VxDestination::ServerLogger::settings_mutex());
    VxDestination::ServerLogger::host.clear();
    // 2 is the code ip_version_code gives for unrecognised text.
    VxDestination::ServerLogger::ip_version = 2;
    VxDestination::ServerLogger::lastConnection = {};
  }
}
