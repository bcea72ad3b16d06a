/*
 * Tests the logging configuration by writing the config file under the temporary root and loading
 * it, or by having set_properties write it. Settings::current reads the shared statics of
 * VxLogStream, FileLogger and RemoteSyslogLogger in one snapshot. The fixture first installs known
 * non-default values, so any key that takes effect shows as a difference. A parameterised suite
 * runs one file per case. Other tests cover load warnings, the exact default file, the choice of
 * default destinations and restore_defaults.
 */
#include <gtest/gtest.h>

#include "logging/file_destination.h"
#include "logging/server_destination.h"
#include "logging/syslog_destinations.h"
#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::read_file;
using logging_test::StreamCapture;
using logging_test::write_file;
using vx_reporting::ConnectionType;
using vx_reporting::LoggingType;

// The exact text the three-argument set_properties writes, compared byte for byte.
const char* const kDefaultFile =
    "#Logging level: Error, Warning, Info, Debug, Debug1, Debug2, Debug3, Debug4\n"
    "log_level Info\n"
    "#Maximum size of log file in Mb\n"
    "log_file_max_size 1\n"
    "#Number of stored log file rotations, log file itself is not included\n"
    "log_file_max_rotate 10\n"
    "#Indicates if local logging is required: true, false\n"
    "log_locally true\n"
    "#Where logs are delivered: Local, LocalSysLog, RemoteSysLog, RemoteServer\n"
    "type Local\n"
    "#Remote syslog server host name or IP.\n"
    "syslog_host \n"
    "#Remote syslog server port.\n"
    "syslog_port 0\n"
    "#Type of connection to remote syslog server: TCP, UDP\n"
    "syslog_connection_type TCP\n";

// threshold holds the level bitmask: Warning 0x3, Info 0x7, Debug 0xf, Debug2 0x3f, FuncBase
// 0xf00.
struct Settings {
  std::uint32_t threshold;
  std::uint64_t max_size;
  std::uint64_t max_rotate;
  bool locally;
  LoggingType type;
  std::string host;
  std::uint32_t port;
  ConnectionType connection;

  static Settings current() {
    // The remote syslog host, port and connection type are read under their mutex.
    std::lock_guard<std::mutex> lock(RemoteSyslogLogger::settings_mutex());
    return {VxLogStream::global_log_level_.load(),
            FileLogger::max_size_.load(),
            FileLogger::max_rotate_.load(),
            VxLogStream::log_locally,
            VxLogStream::logging_type,
            RemoteSyslogLogger::host,
            RemoteSyslogLogger::port,
            RemoteSyslogLogger::connection_type};
  }
  bool operator==(const Settings& o) const {
    return threshold == o.threshold && max_size == o.max_size && max_rotate == o.max_rotate &&
           locally == o.locally && type == o.type && host == o.host && port == o.port && connection == o.connection;
  }
};

std::ostream& operator<<(std::ostream& out, const Settings& s) {
  // The threshold is printed in hex because it is a bitmask.
  return out << "{threshold 0x" << std::hex << s.threshold << std::dec << ", size " << s.max_size << ", rotate "
             << s.max_rotate << ", locally " << s.locally << ", type " << vx_reporting::to_string(s.type) << ", host '"
             << s.host << "', port " << s.port << ", " << vx_reporting::to_string(s.connection) << "}";
}

// The destination types of the default loggers, in their order.
std::vector<DestinationType> default_types() {
  std::vector<DestinationType> types;
  for (const auto& logger : VxLogStream::default_loggers_) types.push_back(logger->get_type());
  return types;
}

class LoggingConfiguration : public logging_test::LoggingFixture {
 protected:
  // Known settings that every optional key can visibly change.
  void SetUp() override {
    LoggingFixture::SetUp();
    // These values differ from the defaults in every field, so any optional key that takes effect
    // changes the snapshot.
    VxLogStream::set_properties(VxLogLvl::Warning, 2, 4, false, LoggingType::RemoteServer, "keep.example", 514,
                                ConnectionType::UDP, "", "");
  }
  void TearDown() override {
    LoggingFixture::TearDown();
    // RemoteSyslogLogger is also reset to an empty host, port 0 and TCP.
    RemoteSyslogLogger::configure("", 0, ConnectionType::TCP);
  }
  // Must mirror SetUp: Warning is 0x3, and 2 MB is 2097152.
  static Settings before() { return {0x3, 2 * 1048576ull, 4, false, LoggingType::RemoteServer, "keep.example", 514, ConnectionType::UDP}; }
};

struct LoadCase {
  const char* label;
  const char* extra;  // lines after the three required keys
  const char* level;
  const char* size;
  // A function pointer, so each case can build its Settings. The capture-free lambdas below
  // convert to it.
  Settings (*expected)();
};

// Names the case in test listings.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.label; }

class LoggingConfigLoad : public LoggingConfiguration, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoggingConfigLoad, AppliesAcceptedValuesOnly) {
  const LoadCase& c = GetParam();
  // The three required keys come first, with log_file_max_rotate fixed at 3, which with() expects.
  write_file(config_path(), std::string("log_level ") + c.level + "\nlog_file_max_size " + c.size +
                                "\nlog_file_max_rotate 3\n" + c.extra);
  ASSERT_TRUE(VxLogStream::load_properties());
  EXPECT_EQ(Settings::current(), c.expected());
}

// The snapshot every case starts from. Keys the file omits keep the values SetUp installed.
Settings with(std::uint32_t threshold, std::uint64_t size) {
  Settings s{threshold, size, 3, false, LoggingType::RemoteServer, "keep.example", 514, ConnectionType::UDP};
  return s;
}

// Name and size handling: a level name in the wrong case or an unknown one such as ErrorMask falls
// back to Info (0x7). InfoMask and WarningMask are accepted. The size keeps its leading digits, so
// "7MB" gives 7 MB and "abc" gives 0. Rejected optional values are "1" for log_locally, "Remote",
// a host with '!', "51a", an empty or oversized port and lower-case "tcp"; each leaves the SetUp
// value, while "Yes" and a dotted host name are accepted.
INSTANTIATE_TEST_SUITE_P(
    Logging, LoggingConfigLoad,
    ::testing::Values(
        LoadCase{"required_keys_only", "", "Debug", "5", [] { return with(0xf, 5 * 1048576ull); }},
        LoadCase{"func_base", "", "FuncBase", "1", [] { return with(0xf00, 1048576); }},
        LoadCase{"wrong_case_gives_info", "", "debug", "1", [] { return with(0x7, 1048576); }},
        LoadCase{"error_mask_is_no_name", "", "ErrorMask", "1", [] { return with(0x7, 1048576); }},
        LoadCase{"info_mask", "", "InfoMask", "1", [] { return with(0x7, 1048576); }},
        LoadCase{"warning_mask", "", "WarningMask", "1", [] { return with(0x3, 1048576); }},
        LoadCase{"size_without_digits_is_zero", "", "Info", "abc", [] { return with(0x7, 0); }},
        LoadCase{"size_with_leading_digits", "", "Info", "7MB", [] { return with(0x7, 7 * 1048576ull); }},
        LoadCase{"every_optional_key", "log_locally Yes\ntype LocalSysLog\nsyslog_host 192.0.2.7\nsyslog_port 1514\n"
                 "syslog_connection_type TCP\n", "Info", "1",
                 [] {
                   return Settings{0x7, 1048576, 3, true, LoggingType::LocalSysLog, "192.0.2.7", 1514,
                                   ConnectionType::TCP};
                 }},
        LoadCase{"rejected_optional_values",
                 "log_locally 1\ntype Remote\nsyslog_host bad_host!\nsyslog_port 51a\nsyslog_connection_type tcp\n",
                 "Info", "1",
                 [] {
                   Settings s = with(0x7, 1048576);
                   s.locally = false;
                   return s;
                 }},
        LoadCase{"empty_port", "syslog_port\n", "Info", "1", [] { return with(0x7, 1048576); }},
        LoadCase{"port_beyond_integers", "syslog_port 99999999999\n", "Info", "1", [] { return with(0x7, 1048576); }},
        LoadCase{"host_name_accepted", "syslog_host logs.example.org\n", "Info", "1",
                 [] {
                   Settings s = with(0x7, 1048576);
                   s.host = "logs.example.org";
                   return s;
                 }}),
    [](const auto& info) { return std::string(info.param.label); });

// FuncBase's mask 0xf00 leaves out the Error bit, so an Error statement is dropped while a
// FuncBase one is logged with its level name.
TEST_F(LoggingConfiguration, ThresholdFuncBaseSilencesErrors) {
  write_file(config_path(), "log_level FuncBase\nlog_file_max_size 1\nlog_file_max_rotate 3\nlog_locally true\ntype Local\n");
  ASSERT_TRUE(VxLogStream::load_properties());
  VxLogWrapper(VxLogLvl::Error) << "not logged" << std::endl;
  VxLogWrapper(VxLogLvl::FuncBase) << "logged" << std::endl;
  const std::string text = log_text();
  EXPECT_EQ(text.find("not logged"), std::string::npos);
  EXPECT_NE(text.find("FuncBase: logged\n"), std::string::npos);
}

// Loading is all or nothing. A file missing one required key applies none of its keys, even a
// valid level and size, and a missing file changes nothing. Each case prints one warning naming
// what is missing.
TEST_F(LoggingConfiguration, MissingRequiredKeyOrFileChangesNothing) {
  const struct {
    const char* content;  // nullptr: no file
    std::string warning;
  } cases[] = {
      {"log_level Debug\nlog_file_max_size 5\n",
       "Warning: VxLogStream config variable is absent: log_file_max_rotate\n"},
      {"log_file_max_size 5\nlog_file_max_rotate 1\n", "Warning: VxLogStream config variable is absent: log_level\n"},
      {nullptr, "Warning: VxLogStream config file is absent: Can't open file '" +
                    (root_.path() / "etc" / "vx_logger.config").string() + "'\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(config_path());
    if (c.content != nullptr) write_file(config_path(), c.content);
    StreamCapture err(std::cerr);
    EXPECT_FALSE(VxLogStream::load_properties());
    EXPECT_EQ(err.text(), c.warning);
    EXPECT_EQ(Settings::current(), before());
  }
}

TEST_F(LoggingConfiguration, ShortFormWritesTheDefaultFileExactly) {
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
  EXPECT_EQ(read_file(config_path()), kDefaultFile);
  // The short form also resets the optional settings: locally true, type Local, an empty host,
  // port 0 and TCP. The default destinations are then only the file.
  EXPECT_EQ(Settings::current(), (Settings{0x7, 1048576, 10, true, LoggingType::Local, "", 0, ConnectionType::TCP}));
  EXPECT_EQ(default_types(), std::vector<DestinationType>{FILE_LOGGER});
}

// Debug2 becomes threshold 0x3f. The last two arguments set ServerLogger's host, and "ipv6" is
// stored as ip_version 1.
TEST_F(LoggingConfiguration, FullFormWritesTheGivenLevelAndSettings) {
  VxLogStream::set_properties(VxLogLvl::Debug2, 3, 5, false, LoggingType::RemoteSysLog, "logs.example", 1514,
                              ConnectionType::UDP, "server.example", "ipv6");
  const std::string text = read_file(config_path());
  for (const char* line : {"\nlog_level Debug2\n", "\nlog_file_max_size 3\n", "\nlog_file_max_rotate 5\n",
                           "\nlog_locally false\n", "\ntype RemoteSysLog\n", "\nsyslog_host logs.example\n",
                           "\nsyslog_port 1514\n", "\nsyslog_connection_type UDP\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(VxLogStream::global_log_level_.load(), 0x3fu);
  std::lock_guard<std::mutex> lock(ServerLogger::settings_mutex());
  EXPECT_EQ(ServerLogger::host, "server.example");
  EXPECT_EQ(ServerLogger::ip_version, 1);
}

// UNKNOWN is written as the text UNKNOWN.
TEST_F(LoggingConfiguration, UnknownConnectionTypeIsWrittenAsUnknown) {
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10, true, LoggingType::Local, "", 0, ConnectionType::UNKNOWN, "",
                              "");
  EXPECT_NE(read_file(config_path()).find("\nsyslog_connection_type UNKNOWN\n"), std::string::npos);
}

// Suppression keeps RemoteServer in the file but makes the type Local in memory, both on
// set_properties and on load.
TEST_F(LoggingConfiguration, SuppressedRemoteServerIsLocalButStaysInTheFile) {
  VxLogStream::suppress_remote_server_logging_.store(true);
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10, false, LoggingType::RemoteServer, "", 0, ConnectionType::TCP, "",
                              "");
  EXPECT_NE(read_file(config_path()).find("\ntype RemoteServer\n"), std::string::npos);
  EXPECT_EQ(VxLogStream::logging_type, LoggingType::Local);
  EXPECT_EQ(default_types(), std::vector<DestinationType>{FILE_LOGGER});

  write_file(config_path(), "log_level Info\nlog_file_max_size 1\nlog_file_max_rotate 3\ntype RemoteServer\n");
  ASSERT_TRUE(VxLogStream::load_properties());
  EXPECT_EQ(VxLogStream::logging_type, LoggingType::Local);
}

// With locally true, the file destination comes first, then the type's own destination. Local does
// not add a second file destination, and UNKNOWN adds none.
TEST_F(LoggingConfiguration, DefaultDestinationsFollowLocallyAndType) {
  const struct {
    bool locally;
    LoggingType type;
    std::vector<DestinationType> expected;
  } cases[] = {
      {false, LoggingType::LocalSysLog, {SYSLOG_LOGGER}},
      {true, LoggingType::RemoteSysLog, {FILE_LOGGER, REMOTE_SYSLOG_LOGGER}},
      {true, LoggingType::Local, {FILE_LOGGER}},
      {false, LoggingType::RemoteServer, {SERVER_LOGGER}},
      {false, LoggingType::UNKNOWN, {}},
      {true, LoggingType::LocalSysLog, {FILE_LOGGER, SYSLOG_LOGGER}},
  };
  for (const auto& c : cases) {
    VxLogStream::set_properties(VxLogLvl::Info, 1, 10, c.locally, c.type, "", 0, ConnectionType::TCP, "", "");
    EXPECT_EQ(default_types(), c.expected) << c.locally << ' ' << vx_reporting::to_string(c.type);
  }
}

// The second call keeps the file destination made by the first, so its name still points below the
// fixture's root and not below other_root.
TEST_F(LoggingConfiguration, KeptFileDestinationKeepsItsFileName) {
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
  const std::string first = static_cast<FileLogger&>(*VxLogStream::default_loggers_.at(0)).file_name();
  vx_test::temp_root other_root;  // a new root does not move a kept destination
  VxLogStream::set_properties(VxLogLvl::Debug, 1, 10, true, LoggingType::LocalSysLog, "", 0, ConnectionType::TCP, "",
                              "");
  ASSERT_EQ(default_types(), (std::vector<DestinationType>{FILE_LOGGER, SYSLOG_LOGGER}));
  EXPECT_EQ(static_cast<FileLogger&>(*VxLogStream::default_loggers_.at(0)).file_name(), first);
}

// Switching away from LocalSysLog drops the syslog back end that the write created.
TEST_F(LoggingConfiguration, ReassignmentResetsTheSystemLogBackEnds) {
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10, false, LoggingType::LocalSysLog, "", 0, ConnectionType::TCP, "",
                              "");
  VxLogWrapper(VxLogLvl::Info) << "to the system log";
  {
    std::lock_guard<std::mutex> lock(SyslogLogger::settings_mutex());
    ASSERT_TRUE(SyslogLogger::spd_logger_);
  }
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
  std::lock_guard<std::mutex> lock(SyslogLogger::settings_mutex());
  EXPECT_FALSE(SyslogLogger::spd_logger_);
}

}  // namespace

namespace {

// Every setting that configuration or an embedding program changes comes
// back to its program-start value, so one test cannot leak into the next.
TEST(LoggingDefaults, RestoreDefaultsUndoesEverySetting) {
  // Every setting is moved off its default, logging is disabled and an extra mask logger is added.
  // restore_defaults must undo all of it.
  vx_test::temp_root root;
  VxLogStream::read_config_.store(false);
  VxLogStream::set_properties(VxLogLvl::Debug2, 7, 3, false, LoggingType::RemoteServer, "192.0.2.1", 514,
                              ConnectionType::UDP, "backup.example", "ipv6");
  VxLogStream::tag_ = "tool";
  VxLogStream::suppress_remote_server_logging_.store(true);
  // An extra error-mask destination, which must be gone after restore_defaults.
  VxLogStream::add_mask_logger(VxLogLvl::ErrorMask, VxDestination::Stderr());
  VxLogStream::disable_logging();

  VxLogStream::restore_defaults();

  EXPECT_TRUE(VxLogStream::read_config_.load());
  EXPECT_TRUE(VxLogStream::m_logging_enabled.load());
  EXPECT_EQ(VxLogStream::global_log_level_.load(), VxLogLvl::InfoMask);
  EXPECT_TRUE(VxLogStream::log_locally);
  EXPECT_EQ(VxLogStream::logging_type, LoggingType::Local);
  EXPECT_FALSE(VxLogStream::suppress_remote_server_logging_.load());
  EXPECT_TRUE(VxLogStream::default_loggers_.empty());
  EXPECT_TRUE(VxLogStream::log_level_mask_default_loggers_.empty());
  EXPECT_TRUE(VxLogStream::tag_.empty());
  EXPECT_EQ(FileLogger::max_size_.load(), 1048576u);
  EXPECT_EQ(FileLogger::max_rotate_.load(), 10u);
  EXPECT_TRUE(RemoteSyslogLogger::host.empty());
  EXPECT_EQ(RemoteSyslogLogger::port, 0u);
  EXPECT_EQ(RemoteSyslogLogger::connection_type, ConnectionType::TCP);
  EXPECT_TRUE(ServerLogger::host.empty());
  // The default ip_version is 2, which the "ipv6" argument above had changed to 1.
  EXPECT_EQ(ServerLogger::ip_version, 2);

  // restore_defaults turns read_config_ on, as checked above; it is turned off again, as at the
  // start of this test.
  VxLogStream::read_config_.store(false);
}

}  // namespace
