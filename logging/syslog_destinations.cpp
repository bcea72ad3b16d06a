/*
 * Sends texts to the local system log, or to a remote server over TCP or UDP, through one spdlog
 * logger per class that the first text creates and static members keep until reset(). Each writer
 * creates or copies the logger under its class's lock and sends after releasing it; the copied
 * shared pointer keeps the logger alive if reset() runs meanwhile. Failures in creation or sending
 * go to standard error, and writes still return 0.
 */
#include "logging/syslog_destinations.h"

#include <syslog.h>

#include <cassert>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/sinks/tcp_sink.h>
#include <spdlog/sinks/udp_sink.h>
#include <spdlog/spdlog.h>

#include "base/name_checks.h"

namespace VxDestination {

const char* const kSpdlogDefaultLogFormat = "%n %v";

std::string SyslogLogger::logger_name = "Velarion_SysLog";
std::shared_ptr<spdlog::logger> SyslogLogger::spd_logger_;

std::string RemoteSyslogLogger::logger_name = "Velarion_RSysLog";
std::shared_ptr<spdlog::logger> RemoteSyslogLogger::spd_logger_;
vx_reporting::ConnectionType RemoteSyslogLogger::connection_type = vx_reporting::ConnectionType::TCP;
std::string RemoteSyslogLogger::tag = "Velarion";
std::string RemoteSyslogLogger::host;
std::uint32_t RemoteSyslogLogger::port = 0;

namespace {

// Failures while sending are caught inside spdlog; this routes them to the
// same report as failures while creating.
void report_sink_errors(spdlog::logger& logger, const char* reporter) {
  const std::string prefix = std::string(reporter) + " got spdlog exception: ";
  // The prefix is captured by value because the handler outlives this call.
  logger.set_error_handler([prefix](const std::string& message) { vx_unicerr() << prefix << message << std::endl; });
}

template <typename Write>
void guarded(const char* reporter, Write&& write) {
  try {
    write();
  } catch (const spdlog::spdlog_ex& e) {
    vx_unicerr() << reporter << " got spdlog exception: " << e.what() << std::endl;
  } catch (const std::exception& e) {
    vx_unicerr() << reporter << " got exception: " << e.what() << std::endl;
  }
}

}  // namespace

std::mutex& SyslogLogger::settings_mutex() {
  static std::mutex mutex;
  return mutex;
}

void SyslogLogger::reset() {
  std::lock_guard<std::mutex> lock(settings_mutex());
  spdlog::drop(logger_name);
  spd_logger_.reset();
}

std::int32_t SyslogLogger::write_log_impl(const vx_unistring_t& text) {
  guarded("SyslogLogger", [&] {
    std::shared_ptr<spdlog::logger> logger;
    {
      std::lock_guard<std::mutex> lock(settings_mutex());
      if (!spd_logger_) {
        // syslog_logger_mt also registers the logger in spdlog's registry under logger_name, so
        // reset() must drop that name before a logger of the same name can be created again.
        auto created = spdlog::syslog_logger_mt(logger_name, "", 0, LOG_USER, false);
        created->set_level(spdlog::level::info);
        created->set_pattern(kSpdlogDefaultLogFormat);
        report_sink_errors(*created, "SyslogLogger");
        spd_logger_ = std::move(created);
      }
      logger = spd_logger_;
    }
    logger->info(spdlog::string_view_t(text));
  });
  return 0;
}

std::mutex& RemoteSyslogLogger::settings_mutex() {
  static std::mutex mutex;
  return mutex;
}

void RemoteSyslogLogger::reset() {
  std::lock_guard<std::mutex> lock(settings_mutex());
  spdlog::drop(logger_name);
  spd_logger_.reset();
}

void RemoteSyslogLogger::configure(const std::string& new_host, std::uint32_t new_port,
                                   vx_reporting::ConnectionType type) {
  std::lock_guard<std::mutex> lock(settings_mutex());
  host = new_host;
  port = new_port;
  connection_type = type;
}

std::int32_t RemoteSyslogLogger::write_log_impl(const vx_unistring_t& text) {
  guarded("RemoteSyslogLogger", [&] {
    std::shared_ptr<spdlog::logger> logger;
    std::string message;
    {
      std::lock_guard<std::mutex> lock(settings_mutex());
      if (!spd_logger_) {
        // The name is taken when the logger is created, so with the pattern the node name leads
        // each message; reset() later drops whatever name was last used.
        logger_name = velarion_common::get_nodename();
        spdlog::sink_ptr sink;
        if (connection_type == vx_reporting::ConnectionType::TCP) {
          sink = std::make_shared<spdlog::sinks::tcp_sink_mt>(
              spdlog::sinks::tcp_sink_config(host, static_cast<int>(port)));
        } else if (connection_type == vx_reporting::ConnectionType::UDP) {
          sink = std::make_shared<spdlog::sinks::udp_sink_mt>(
              spdlog::sinks::udp_sink_config(host, static_cast<std::uint16_t>(port)));
        } else {
          // In a build without assertions an UNKNOWN type creates nothing, the text is dropped and
          // the next text tries again.
          assert(!"RemoteSyslogLogger: unsupported connection type");
          return;
        }
        auto created = std::make_shared<spdlog::logger>(logger_name, std::move(sink));
        created->set_level(spdlog::level::info);
        created->set_pattern(kSpdlogDefaultLogFormat);
        report_sink_errors(*created, "RemoteSyslogLogger");
        // A directly constructed logger is not registered by itself; registering it lets reset()
        // drop it by name, and a name still registered throws, which guarded reports.
        spdlog::register_logger(created);
        spd_logger_ = std::move(created);
      }
      logger = spd_logger_;
      // The tag is copied into the message under the lock, so the send itself reads no shared
      // setting.
      message = tag + ' ' + text;
    }
    logger->info(spdlog::string_view_t(message));
  });
  return 0;
}

}  // namespace VxDestination
