#pragma once
// The local system log and a remote system-log server, both through
// spdlog. Each class shares one back-end logger among all its objects; it is
// created at the first text with the settings then in force and lives until
// reset(). Failures of the back end go to standard error; the text is lost
// and the result stays 0.

#include <memory>
#include <mutex>
#include <string>

#include "logging/destination.h"
#include "logging/reporting_types.h"

namespace spdlog {
class logger;
}

namespace VxDestination {

// Logger name, a blank, the message.
extern const char* const kSpdlogDefaultLogFormat;

class SyslogLogger : public VxLogger {
 public:
  SyslogLogger() : VxLogger(SYSLOG_LOGGER) {}

  // Drops the back-end logger, so the next text creates it anew.
  static void reset();

  // Guards the static members below.
  static std::mutex& settings_mutex();
  static std::string logger_name;
  static std::shared_ptr<spdlog::logger> spd_logger_;

 protected:
  std::int32_t write_log_impl(const vx_unistring_t& text) override;
};

// Every message reads: node name, blank, tag, blank, text, line end; over
// UDP each message is one datagram.
class RemoteSyslogLogger : public VxLogger {
 public:
  RemoteSyslogLogger() : VxLogger(REMOTE_SYSLOG_LOGGER) {}

  static void reset();
  // Sets the server; takes effect at the next reset().
  static void configure(const std::string& host, std::uint32_t port, vx_reporting::ConnectionType type);

  // Guards the static members below; change them only while holding it.
  static std::mutex& settings_mutex();
  static std::string logger_name;
  static std::shared_ptr<spdlog::logger> spd_logger_;
  static vx_reporting::ConnectionType connection_type;
  static std::string tag;
  static std::string host;
  static std::uint32_t port;

 protected:
  std::int32_t write_log_impl(const vx_unistring_t& text) override;
};

}  // namespace VxDestination
