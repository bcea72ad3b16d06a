/*
 * Tests VxLogWrapper statements: the default threshold, that a filtered statement formats none of
 * its arguments, the forms with an own destination and a strategy, disabling, and reading the
 * configuration file once on first use. LoggingWrapper tests run in the shared fixture's fresh
 * root and read what was logged there through log_text. LoggingFirstStatement runs a helper
 * program as a new process in its own temporary root. This lets it observe the first statement's
 * configuration handling through the files left behind and the helper's standard error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::read_file;
using logging_test::Record;
using logging_test::recorder;
using logging_test::write_file;

class LoggingWrapper : public logging_test::LoggingFixture {};

TEST_F(LoggingWrapper, DefaultThresholdPassesErrorWarningInfo) {
  const struct {
    VxLogLvl::Level level;
    bool delivered;
  } cases[] = {{VxLogLvl::Error, true},   {VxLogLvl::Warning, true},  {VxLogLvl::Info, true},
               {VxLogLvl::Debug, false},  {VxLogLvl::Debug4, false},  {VxLogLvl::Measure, false}};
  for (const auto& c : cases) {
    // Each level gets a fresh destination, so a count of one means that statement alone passed;
    // Debug, Debug4 and Measure are filtered.
    auto own = std::make_shared<Record>();
    VxLogWrapper(c.level, recorder(SERVER_LOGGER, own)) << "level " << VxLogLvl::to_string(c.level) << std::endl;
    EXPECT_EQ(own->count(), c.delivered ? 1u : 0u) << VxLogLvl::to_string(c.level);
  }
  const std::string text = log_text();
  EXPECT_NE(text.find("Info: level Info\n"), std::string::npos);
  // In the log file the colour starts before the opening bracket of the stamp and ends after the
  // Error text, so the whole prefixed line is red.
  EXPECT_NE(text.find("\033[1;31m["), std::string::npos);
  EXPECT_NE(text.find("] Error: level Error\033[0m\n"), std::string::npos);
  EXPECT_EQ(text.find("Debug"), std::string::npos);
}

// Counts how often it is formatted, showing whether a statement's arguments were turned into text
// at all.
struct CountingValue {
  int* formatted;
};
std::ostream& operator<<(std::ostream& out, const CountingValue& value) {
  ++*value.formatted;
  return out << "counted";
}

TEST_F(LoggingWrapper, FilteredStatementFormatsNothing) {
  int formatted = 0;
  // Debug is below the default threshold, so neither the counting value nor the hex flag is
  // formatted.
  VxLogWrapper(VxLogLvl::Debug) << CountingValue{&formatted} << std::hex << 5 << std::endl;
  EXPECT_EQ(formatted, 0);
  VxLogWrapper(VxLogLvl::Info) << CountingValue{&formatted} << std::endl;
  EXPECT_EQ(formatted, 1);
  EXPECT_NE(log_text().find("Info: counted\n"), std::string::npos);
}

TEST_F(LoggingWrapper, OwnDestinationAndStrategyForms) {
  auto own = std::make_shared<Record>();
  // Without a strategy the text reaches both the own destination and the log; with MostSpecific it
  // reaches only the own destination.
  VxLogWrapper(VxLogLvl::Info, recorder(SERVER_LOGGER, own)) << "both";
  VxLogWrapper(VxLogLvl::Info, VxDestinationStrategy::MostSpecific, recorder(SERVER_LOGGER, own)) << "own only";
  EXPECT_EQ(own->count(), 2u);
  const std::string text = log_text();
  EXPECT_NE(text.find("Info: both"), std::string::npos);
  EXPECT_EQ(text.find("own only"), std::string::npos);
}

TEST_F(LoggingWrapper, StatementWhileDisabledIsDropped) {
  auto own = std::make_shared<Record>();
  VxLogStream::disable_logging();
  VxLogWrapper(VxLogLvl::Error, recorder(SERVER_LOGGER, own)) << "dropped";
  VxLogStream::enable_logging();
  EXPECT_EQ(own->count(), 0u);
  // The dropped statement must still release its own destination, which the Record learns of
  // through the destructor.
  EXPECT_TRUE(own->destroyed) << "the destination is released with the statement";
}

TEST_F(LoggingWrapper, FirstStatementReadsTheConfigurationOnce) {
  write_file(config_path(), "log_level Debug\nlog_file_max_size 1\nlog_file_max_rotate 3\n");
  // The set flag makes the next statement read the file and clear the flag, so the rewritten file
  // below is not read again.
  VxLogStream::read_config_.store(true);
  VxLogWrapper(VxLogLvl::Debug) << "debug after reading" << std::endl;
  EXPECT_FALSE(VxLogStream::read_config_.load());
  // 0xf is the Debug mask, Error through Debug, taken from "log_level Debug".
  EXPECT_EQ(VxLogStream::global_log_level_.load(), 0xfu);
  write_file(config_path(), "log_level Error\nlog_file_max_size 1\nlog_file_max_rotate 3\n");
  VxLogWrapper(VxLogLvl::Debug) << "not read again" << std::endl;
  EXPECT_EQ(VxLogStream::global_log_level_.load(), 0xfu);
  EXPECT_NE(log_text().find("not read again"), std::string::npos);
}

// The first statement of a fresh process, run by a helper program.
class LoggingFirstStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.path() / "etc");
    std::filesystem::create_directories(root_.path() / "log");
  }
  // Runs the helper in the temporary root; returns its standard error.
  std::string run_first_statement() {
    const auto err = root_.path() / "stderr.txt";
    // Both output streams go to files in the root, so standard error can be compared exactly; the
    // helper must exit with status zero.
    const std::string command = std::string(VX_FIRST_STATEMENT_PROGRAM) + " > " + (root_.path() / "stdout.txt").string() +
                                " 2> " + err.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    return read_file(err);
  }
  std::filesystem::path config() const { return root_.path() / "etc" / "vx_logger.config"; }
  std::string log() const { return read_file(root_.path() / "log" / "Velarion.log"); }

  vx_test::temp_root root_;
};

// The full default configuration the framework writes when the file is missing, incomplete or
// unopenable; each variable follows its explanatory comment line.
const char* const kDefaultFile =
    "#Logging level: Error, Warning, Info, Debug, Debug1, Debug2, Debug3, Debug4\nlog_level Info\n"
    "#Maximum size of log file in Mb\nlog_file_max_size 1\n"
    "#Number of stored log file rotations, log file itself is not included\nlog_file_max_rotate 10\n"
    "#Indicates if local logging is required: true, false\nlog_locally true\n"
    "#Where logs are delivered: Local, LocalSysLog, RemoteSysLog, RemoteServer\ntype Local\n"
    "#Remote syslog server host name or IP.\nsyslog_host \n#Remote syslog server port.\nsyslog_port 0\n"
    "#Type of connection to remote syslog server: TCP, UDP\nsyslog_connection_type TCP\n";

TEST_F(LoggingFirstStatement, WithoutAFileWritesTheDefaultsSilently) {
  EXPECT_EQ(run_first_statement(), "");
  EXPECT_EQ(read_file(config()), kDefaultFile);
  EXPECT_NE(log().find("] Info: first statement\n"), std::string::npos) << log();
}

TEST_F(LoggingFirstStatement, IncompleteFileWarnsAndIsRewritten) {
  // log_file_max_rotate is missing, so it is named in a warning and the whole file is replaced by
  // the defaults, dropping the given Debug and 5.
  write_file(config(), "log_level Debug\nlog_file_max_size 5\n");
  EXPECT_EQ(run_first_statement(), "Warning: VxLogStream config variable is absent: log_file_max_rotate\n");
  EXPECT_EQ(read_file(config()), kDefaultFile);
  EXPECT_NE(log().find("] Info: first statement\n"), std::string::npos);
}

TEST_F(LoggingFirstStatement, UnopenableFileWarnsAndIsReplaced) {
  // A socket exists but cannot be opened for reading, whoever runs the test.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = config().string();
  // sun_path has a fixed size, so a longer temporary path would be cut off; the test stops
  // instead.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::copy(path.begin(), path.end(), address.sun_path);
  // Binding leaves a socket file at the configuration path, which cannot be opened for reading and
  // so yields the "config file is absent" warning.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);

  EXPECT_EQ(run_first_statement(),
            "Warning: VxLogStream config file is absent: Can't open file '" + path + "'\n");
  EXPECT_EQ(read_file(config()), kDefaultFile);
  EXPECT_NE(log().find("] Info: first statement\n"), std::string::npos);
}

TEST_F(LoggingFirstStatement, ValidFileIsUsedAsItIs) {
  // A complete file, even with its own comment line, is neither warned about nor rewritten, and
  // its Error threshold filters the helper's Info statement.
  const std::string content = "#mine\nlog_level Error\nlog_file_max_size 1\nlog_file_max_rotate 2\n";
  write_file(config(), content);
  EXPECT_EQ(run_first_statement(), "");
  EXPECT_EQ(read_file(config()), content);
  EXPECT_EQ(log().find("first statement"), std::string::npos) << "Info is below the Error threshold";
}

}  // namespace
