/*
 * Tests each logging destination on its own. The factory's choice is checked by numeric type, the
 * console destinations must pass text through unchanged, the server destination's buffer depends
 * on its shared host and last-connection time, and the syslog destination shares a back end that
 * reset drops.
 */
#include <gtest/gtest.h>

#include "logging/console_destinations.h"
#include "logging/destination_factory.h"
#include "logging/file_destination.h"
#include "logging/server_destination.h"
#include "logging/syslog_destinations.h"
#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::StreamCapture;

// Numbers 0 to 5 map to the six destination types. 6 and 9 fall back to standard output.
TEST(LoggingDestinations, GetLoggerByType) {
  vx_test::temp_root root;
  const struct {
    unsigned type;
    DestinationType made;
  } cases[] = {{0, STDOUT_LOGGER}, {1, STDERR_LOGGER}, {2, SYSLOG_LOGGER},  {3, REMOTE_SYSLOG_LOGGER},
               {4, SERVER_LOGGER}, {5, FILE_LOGGER},   {6, STDOUT_LOGGER}, {9, STDOUT_LOGGER}};
  for (const auto& c : cases) {
    auto logger = get_logger(static_cast<DestinationType>(c.type));
    ASSERT_TRUE(logger);
    EXPECT_EQ(logger->get_type(), c.made) << c.type;
  }
  auto file = get_logger(FILE_LOGGER);
  // Under a temp_root, the file destination's default name is log/Velarion.log below that root.
  EXPECT_EQ(static_cast<FileLogger&>(*file).file_name(), (root.path() / "log" / "Velarion.log").string());
}

TEST(LoggingDestinations, ConsoleWritesTheTextUnchanged) {
  {
    StreamCapture out(std::cout);
    // Zero on success, and no line end is added.
    EXPECT_EQ(Stdout()->write_log("no line end"), 0);
    EXPECT_EQ(out.text(), "no line end");
  }
  {
    StreamCapture err(std::cerr);
    EXPECT_EQ(Stderr()->write_log("to error\n"), 0);
    EXPECT_EQ(err.text(), "to error\n");
  }
}

class LoggingServerDestination : public ::testing::Test {
 protected:
  // host and lastConnection are statics shared by every ServerLogger. Clearing them under their
  // mutex keeps one test from leaking into the next.
  void TearDown() override {
    std::lock_guard<std::mutex> lock(ServerLogger::settings_mutex());
    ServerLogger::host.clear();
    ServerLogger::lastConnection = {};
  }
  static void set_host(const std::string& host) {
    std::lock_guard<std::mutex> lock(ServerLogger::settings_mutex());
    ServerLogger::host = host;
  }
};

// With no host configured, text is dropped instead of buffered.
TEST_F(LoggingServerDestination, EmptyHostKeepsTheBufferEmpty) {
  ServerLogger logger;
  logger.write_log("text");
  EXPECT_EQ(logger.buffer_copy(), "");
}

// Each non-empty text is followed by :SEPARATE:. The empty text adds nothing, so three writes give
// two separators.
TEST_F(LoggingServerDestination, BuffersTextsAndEmptiesAtMostEveryFiveSeconds) {
  set_host("server.example");
  ServerLogger logger;
  logger.write_log("one");
  logger.write_log("");
  logger.write_log("two");
  EXPECT_EQ(logger.buffer_copy(), "one:SEPARATE:two:SEPARATE:");

  {
    std::lock_guard<std::mutex> lock(ServerLogger::settings_mutex());
    // A connection just now keeps finalize from emptying the buffer.
    ServerLogger::lastConnection = std::chrono::system_clock::now();
  }
  logger.write_log_finalize();
  EXPECT_EQ(logger.buffer_copy(), "one:SEPARATE:two:SEPARATE:");

  {
    std::lock_guard<std::mutex> lock(ServerLogger::settings_mutex());
    // Six seconds back is past the five-second limit, so finalize empties the buffer.
    ServerLogger::lastConnection -= std::chrono::seconds(6);
  }
  logger.write_log_finalize();
  EXPECT_EQ(logger.buffer_copy(), "");
}

// After a write the shared back end exists, reset removes it, and nothing is printed to standard
// error.
TEST(LoggingSyslogDestination, WritesWithoutFailingAndResets) {
  StreamCapture err(std::cerr);
  SyslogLogger logger;
  EXPECT_EQ(logger.write_log("test message from the logging tests"), 0);
  {
    std::lock_guard<std::mutex> lock(SyslogLogger::settings_mutex());
    EXPECT_TRUE(SyslogLogger::spd_logger_);
  }
  SyslogLogger::reset();
  std::lock_guard<std::mutex> lock(SyslogLogger::settings_mutex());
  EXPECT_FALSE(SyslogLogger::spd_logger_);
  EXPECT_EQ(err.text(), "");
}

}  // namespace
