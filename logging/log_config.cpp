// Reading and writing the logging configuration file, and choosing the
// default destinations from it.

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <limits>

#include <boost/algorithm/string/trim_all.hpp>

#include "base/answer_checks.h"
#include "base/name_checks.h"
#include "config/config_file.h"
#include "config/install_root.h"
#include "config/installation_files.h"
#include "logging/destination_factory.h"
#include "logging/file_destination.h"
#include "logging/log_stream.h"
#include "logging/server_destination.h"
#include "logging/syslog_destinations.h"

namespace {

// Key of the optional console colour setting; load_properties reads it and set_properties writes
// it, so both use this one spelling.
const char* const console_colours_key = "console_colours";

// Base-10 parse of the size and rotation values; strtoumax stops at the first non-digit, so text
// without leading digits gives 0, e.g. "5MB" gives 5 and "big" gives 0.
std::uint64_t to_unsigned(const std::string& text) { return std::strtoumax(text.c_str(), nullptr, 10); }

// Leaves `port` unchanged unless the text is all digits and fits.
void apply_port(const std::string& text, std::uint32_t& port) {
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
  // all_of is true for empty text, so the empty case needs this separate check; ten digits is the
  // most a value up to INT_MAX can have.
  if (text.empty() || text.size() > 10) return;
  const std::uint64_t value = std::strtoull(text.c_str(), nullptr, 10);
  // The upper bound is the largest int, so "70000" is stored while "4294967296" leaves the port as
  // it was.
  if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return;
  port = static_cast<std::uint32_t>(value);
}

// Server IP version code: 0 for "ipv4", 1 for "ipv6", 2 for any other text, the empty string
// included; the match is exact and case-sensitive.
std::uint8_t ip_version_code(const std::string& text) {
  if (text == "ipv4") return 0;
  if (text == "ipv6") return 1;
  return 2;
}

}  // namespace

std::string VxLogStream::config_path() { return velarion::install_path(velarion::installation_files::logging_config); }

// Recursive lock, since assign_loggers_according_config at the end takes properties_mtx again in
// this thread.
bool VxLogStream::load_properties() {
  std::lock_guard<std::recursive_mutex> lock(properties_mtx);
  std::string level_text;
  std::string size_text;
  std::string rotate_text;
  std::unique_ptr<vx_config::ConfigFile> file;
  // The three required keys are read before anything is changed. If the file cannot be opened or
  // one key is missing, an exception ends the function with false and every setting keeps its
  // value.
  try {
    file = std::make_unique<vx_config::ConfigFile>(config_path());
    level_text = (*file)["log_level"];
    size_text = (*file)["log_file_max_size"];
    rotate_text = (*file)["log_file_max_rotate"];
  } catch (const vx_config::WrongConfigException& e) {
    vx_unicerr() << "Warning: VxLogStream config file is absent: " << e.what() << std::endl;
    return false;
  } catch (const vx_config::VariableAbsentException& e) {
    vx_unicerr() << "Warning: VxLogStream config variable is absent: " << e.what() << std::endl;
    return false;
  }

  VxLogLvl::Level level = VxLogLvl::Info;
  // Trimmed, case-sensitive name; an unknown name falls back to Info rather than failing the load.
  if (!VxLogLvl::from_string(boost::algorithm::trim_all_copy(level_text), level)) level = VxLogLvl::Info;
  // A single level widens to its cumulative mask, e.g. "Debug" (0x8) becomes DebugMask 0xf so
  // Error to Debug pass; a mask name such as "Debug2Mask" is stored as it is.
  global_log_level_.store(VxLogLvl::get_mask(level));
  VxDestination::FileLogger::set_max_size(to_unsigned(size_text));
  VxDestination::FileLogger::set_max_rotate(to_unsigned(rotate_text));

  // Optional keys: when absent or not parsed, the setting keeps its current value.
  if (file->variableExists("log_locally")) log_locally = velarion_common::is_client_answer_yes((*file)["log_locally"]);
  if (file->variableExists("type")) {
    vx_reporting::LoggingType type;
    if (vx_reporting::from_string((*file)["type"], type)) logging_type = type;
  }
  {
    using VxDestination::RemoteSyslogLogger;
    // The remote syslog settings are written under that destination's own settings mutex, held for
    // all three keys together.
    std::lock_guard<std::mutex> remote(RemoteSyslogLogger::settings_mutex());
    if (file->variableExists("syslog_host")) {
      const std::string host = (*file)["syslog_host"];
      // A host that is neither a hostname nor an IP address is ignored, keeping the previous host.
      if (vx_utils_common::is_hostname(host) || vx_utils_common::is_ip_address(host)) {
        RemoteSyslogLogger::host = host;
      }
    }
    if (file->variableExists("syslog_port")) apply_port((*file)["syslog_port"], RemoteSyslogLogger::port);
    if (file->variableExists("syslog_connection_type")) {
      vx_reporting::ConnectionType type;
      if (vx_reporting::from_string((*file)["syslog_connection_type"], type)) {
        RemoteSyslogLogger::connection_type = type;
      }
    }
  }
  if (file->variableExists(console_colours_key)) {
    VxDestination::ConsoleColours colours = console_colours_.load();
    if (VxDestination::from_string((*file)[console_colours_key], colours)) console_colours_.store(colours);
  }
  // Suppression overrides the file: a configured RemoteServer is delivered locally instead, while
  // the file itself still names RemoteServer.
  if (suppress_remote_server_logging_.load() && logging_type == vx_reporting::LoggingType::RemoteServer) {
    logging_type = vx_reporting::LoggingType::Local;
  }
  // Runs only after all settings are in place, so the destinations are chosen from the values just
  // read.
  assign_loggers_according_config();
  return true;
}

// Local-only shortcut: local logging on, type Local, no syslog host, port 0, TCP, no server host,
// and an IP version text that maps to code 2. It also rewrites the file.
void VxLogStream::set_properties(VxLogLvl::Level level, std::uint64_t max_size_mb, std::uint64_t max_rotate) {
  std::lock_guard<std::recursive_mutex> lock(properties_mtx);
  set_properties(level, max_size_mb, max_rotate, true, vx_reporting::LoggingType::Local, "", 0,
                 vx_reporting::ConnectionType::TCP, "", "");
}

void VxLogStream::set_properties(VxLogLvl::Level level, std::uint64_t max_size_mb, std::uint64_t max_rotate,
                                 bool locally, vx_reporting::LoggingType type, const std::string& syslog_host,
                                 std::uint32_t syslog_port, vx_reporting::ConnectionType connection,
                                 const std::string& server_host, const std::string& server_ip_version) {
  std::lock_guard<std::recursive_mutex> lock(properties_mtx);
  global_log_level_.store(VxLogLvl::get_mask(level));
  VxDestination::FileLogger::set_max_size(max_size_mb);
  VxDestination::FileLogger::set_max_rotate(max_rotate);
  log_locally = locally;
  logging_type = type;
  VxDestination::RemoteSyslogLogger::configure(syslog_host, syslog_port, connection);
  {
    std::lock_guard<std::mutex> server(VxDestination::ServerLogger::settings_mutex());
    VxDestination::ServerLogger::host = server_host;
    VxDestination::ServerLogger::ip_version = ip_version_code(server_ip_version);
  }

  // Built from scratch and saved over the old file, so the file holds exactly the keys added
  // below; the server host and IP version are applied above but not written.
  vx_config::ConfigFile file;
  file.addComment("Logging level: Error, Warning, Info, Debug, Debug1, Debug2, Debug3, Debug4");
  file.addVariable("log_level", VxLogLvl::to_string(level));
  file.addComment("Maximum size of log file in Mb");
  file.addVariable("log_file_max_size", std::to_string(max_size_mb));
  file.addComment("Number of stored log file rotations, log file itself is not included");
  file.addVariable("log_file_max_rotate", std::to_string(max_rotate));
  file.addComment("Indicates if local logging is required: true, false");
  file.addVariable("log_locally", velarion_common::bool2string(locally));
  file.addComment("Where logs are delivered: " + vx_reporting::all_logging_types());
  file.addVariable("type", vx_reporting::to_string(type));
  file.addComment("Remote syslog server host name or IP.");
  file.addVariable("syslog_host", syslog_host);
  file.addComment("Remote syslog server port.");
  file.addVariable("syslog_port", std::to_string(syslog_port));
  file.addComment("Type of connection to remote syslog server: " + vx_reporting::all_connection_types());
  file.addVariable("syslog_connection_type", vx_reporting::to_string(connection));
  // Written only when asked for, so that the file of every other
  // installation stays as it always was, and a rewrite keeps the wish.
  if (console_colours_.load() != VxDestination::ConsoleColours::Auto) {
    file.addComment("Colours on the console: auto (on a terminal only), always, never. NO_COLOR turns them off.");
    file.addVariable(console_colours_key, VxDestination::to_string(console_colours_.load()));
  }
  (void)file.save(config_path());

  if (suppress_remote_server_logging_.load() && logging_type == vx_reporting::LoggingType::RemoteServer) {
    logging_type = vx_reporting::LoggingType::Local;
  }
  assign_loggers_according_config();
}

void VxLogStream::assign_loggers_according_config() {
  using namespace VxDestination;
  std::lock_guard<std::recursive_mutex> lock(properties_mtx);
  // If direct deliveries do not stop in time, nothing is reassigned and logging stays disabled.
  if (!stop_direct_delivery()) return;
  SyslogLogger::reset();
  RemoteSyslogLogger::reset();

  // Example: log_locally true with type Local gives {FILE, FILE}; the second entry is skipped
  // below because a file destination is then present, so each type appears once.
  std::vector<DestinationType> wanted;
  if (log_locally) wanted.push_back(FILE_LOGGER);
  switch (logging_type) {
    case vx_reporting::LoggingType::Local: wanted.push_back(FILE_LOGGER); break;
    case vx_reporting::LoggingType::LocalSysLog: wanted.push_back(SYSLOG_LOGGER); break;
    case vx_reporting::LoggingType::RemoteSysLog: wanted.push_back(REMOTE_SYSLOG_LOGGER); break;
    case vx_reporting::LoggingType::RemoteServer: wanted.push_back(SERVER_LOGGER); break;
    default: break;
  }
  auto is_wanted = [&](DestinationType type) { return std::find(wanted.begin(), wanted.end(), type) != wanted.end(); };
  // Destinations still wanted are kept as the same objects; only unwanted ones are dropped, and
  // missing ones are created by get_logger.
  default_loggers_.erase(std::remove_if(default_loggers_.begin(), default_loggers_.end(),
                                        [&](const VxLoggerPtr& logger) { return !is_wanted(logger->get_type()); }),
                         default_loggers_.end());
  for (DestinationType type : wanted) {
    const bool present = std::any_of(default_loggers_.begin(), default_loggers_.end(),
                                     [&](const VxLoggerPtr& logger) { return logger->get_type() == type; });
    if (!present) default_loggers_.push_back(get_logger(type));
  }
  enable_logging();
}
