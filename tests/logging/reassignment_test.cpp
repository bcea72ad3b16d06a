// Reassigning the default destinations while statements are being delivered.

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>

#include "logging/file_destination.h"
#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::eventually;
using logging_test::Gate;
using logging_test::Record;
using logging_test::recorder;
using vx_reporting::ConnectionType;
using vx_reporting::LoggingType;

// Uses the shared logging fixture unchanged. The fixture provides the file destination that the
// later size check counts.
class LoggingReassignment : public logging_test::LoggingFixture {};

// Regression: a reconfiguration must never replace a destination list while a
// direct delivery is under way.
TEST_F(LoggingReassignment, WaitsForADeliveryUnderWay) {
  auto record = std::make_shared<Record>();
  auto gate = std::make_shared<Gate>();
  // A system-log typed destination, which the Local configuration removes.
  VxLogStream::default_loggers_.push_back(recorder(SYSLOG_LOGGER, record, gate));

  // The writer blocks inside the gate during a direct delivery, so a delivery is under way when
  // the reconfiguration starts.
  std::thread writer([] { VxLogWrapper(VxLogLvl::Info) << "in flight"; });
  ASSERT_TRUE(gate->wait_for_waiters(1));
  std::atomic<bool> reassigned{false};
  std::thread reconfigure([&] {
    VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
    reassigned = true;
  });
  // The reconfiguration first disables logging and then waits. reassigned still being false shows
  // that it has not yet replaced the lists.
  ASSERT_TRUE(eventually([] { return !VxLogStream::m_logging_enabled.load(); }));
  EXPECT_FALSE(reassigned.load());
  // Releasing the gate lets the writer finish; only then may the reconfiguration remove the
  // recorder.
  gate->release();
  writer.join();
  reconfigure.join();

  EXPECT_TRUE(record->destroyed);
  // The recorder is destroyed by the reconfiguration, but never while its write is still running.
  EXPECT_FALSE(record->destroyed_while_writing);
  EXPECT_EQ(record->count(), 1u);
  EXPECT_TRUE(VxLogStream::m_logging_enabled.load());
}

TEST_F(LoggingReassignment, GivesUpAfterThreeSecondsAndStaysDisabled) {
  auto record = std::make_shared<Record>();
  auto gate = std::make_shared<Gate>();
  VxLogStream::default_loggers_.push_back(recorder(SYSLOG_LOGGER, record, gate));

  std::thread writer([] { VxLogWrapper(VxLogLvl::Info) << "stuck"; });
  ASSERT_TRUE(gate->wait_for_waiters(1));
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10);  // waits for the stuck writer, then gives up
  EXPECT_FALSE(VxLogStream::m_logging_enabled.load());
  // The wait timed out, so neither list was replaced, and logging stays disabled.
  EXPECT_FALSE(record->destroyed) << "the lists changed under a writer";
  EXPECT_EQ(VxLogStream::default_loggers_.size(), 2u);  // the previous file and the stuck one

  gate->release();
  writer.join();
  // Logging is disabled, so this statement is discarded; the recorder's count stays at 1 below.
  VxLogWrapper(VxLogLvl::Error) << "dropped while disabled";
  // With no writer in flight, this reconfiguration succeeds, enables logging again and removes the
  // recorder.
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
  EXPECT_TRUE(VxLogStream::m_logging_enabled.load());
  EXPECT_TRUE(record->destroyed);
  EXPECT_EQ(record->count(), 1u);
}

// Several threads log to the file while another one reconfigures again and
// again, removing and recreating the file destination.
class LoggingUnderReconfiguration : public logging_test::LoggingFixture,
                                    public ::testing::WithParamInterface<bool> {};

TEST_P(LoggingUnderReconfiguration, LinesStayWholeAndListsAreReplacedSafely) {
  // false runs the writers with direct delivery, true through the queue worker.
  const bool queued = GetParam();
  // A 1024-byte limit, which the writers' roughly 80-byte lines pass many times during the run.
  FileLogger::set_max_size(1024);
  std::unique_ptr<VxLogStream::LogsQueueHandlerController> controller;
  if (queued) controller = std::make_unique<VxLogStream::LogsQueueHandlerController>();

  constexpr int kWriters = 4;
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < kWriters; ++t) {
    writers.emplace_back([t, &stop] {
      for (int n = 0; !stop.load(); ++n) {
        VxLogWrapper(VxLogLvl::Info) << "worker " << t << " line " << n << " " << std::string(40, 'x') << std::endl;
        // Yielding every 64 lines gives the reconfiguring thread chances to run between
        // deliveries.
        if (n % 64 == 0) std::this_thread::yield();
      }
    });
  }
  for (int round = 0; round < 12; ++round) {
    // Odd rounds select Local and even rounds RemoteServer. The last round, 11, is Local, so it
    // keeps the file for the final lines.
    const bool local = round % 2 == 1;
    VxLogStream::set_properties(VxLogLvl::Info, 1024, 10, local, local ? LoggingType::Local : LoggingType::RemoteServer,
                                "", 0, ConnectionType::TCP, "", "");
    // Each reconfiguration must succeed; a timeout would leave logging disabled.
    ASSERT_TRUE(VxLogStream::m_logging_enabled.load()) << "round " << round;
  }
  stop = true;
  for (auto& writer : writers) writer.join();
  // One last line from every writer after the last reconfiguration, which kept the file.
  for (int t = 0; t < kWriters; ++t) VxLogWrapper(VxLogLvl::Info) << "final " << t << std::endl;
  controller.reset();

  // No direct delivery may still be counted as running once every writer has joined.
  EXPECT_EQ(VxLogStream::sync_writers_in_progress.load(), 0u);
  const std::string text = log_text();
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.back(), '\n');
  const std::regex line_pattern(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] Info: (worker \d+ line \d+ x{40}|final \d+))");
  std::set<std::string> seen;
  std::size_t start = 0;
  int finals = 0;
  // The text ends with '\n' (checked above), so find never returns npos here and every line is
  // whole.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ASSERT_TRUE(std::regex_match(line, line_pattern)) << "torn or mixed line: " << line;
    const std::string body = line.substr(line.find("Info: "));
    // Each body is unique, "worker t line n" or "final t", so a duplicate means one statement was
    // delivered twice.
    EXPECT_TRUE(seen.insert(body).second) << "written twice: " << line;
    if (body.rfind("Info: final", 0) == 0) ++finals;
  }
  // Only direct delivery is sure to write every final line. Resetting the controller drops any
  // records still queued.
  if (!queued) {
    EXPECT_EQ(finals, kWriters);
  }
}

// The two instances are named "direct" and "queued" after the parameter.
INSTANTIATE_TEST_SUITE_P(Logging, LoggingUnderReconfiguration, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "queued" : "direct"; });

}  // namespace
