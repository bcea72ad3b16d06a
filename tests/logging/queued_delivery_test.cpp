/*
 * These tests check queued delivery. While a LogsQueueHandlerController exists, statements go into
 * VxLogStream::logsQueue and a worker delivers them to the default, mask and per-statement
 * destinations. Once the controller is destroyed, statements are delivered directly again. The
 * fixture clears the default destinations and empties the shared queue before and after each test.
 * A Gate can hold the worker inside one record, so a test can fill the queue behind it or stop the
 * controller while records are still waiting.
 */
#include <gtest/gtest.h>

#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::eventually;
using logging_test::Gate;
using logging_test::Record;
using logging_test::recorder;
using Controller = VxLogStream::LogsQueueHandlerController;

class LoggingQueued : public logging_test::LoggingFixture {
 protected:
  void SetUp() override {
    LoggingFixture::SetUp();
    VxLogStream::default_loggers_.clear();
    // Emptied here as well, so a record that an earlier test left in the queue is gone before this
    // test creates its controller.
    drop_queued();
  }
  void TearDown() override {
    drop_queued();
    LoggingFixture::TearDown();
  }
  // Records left behind must not reach the next test's controller.
  static void drop_queued() {
    decltype(VxLogStream::logsQueue)::Batch batch;
    // A zero timeout returns at once with everything queued, or with an empty batch when nothing
    // is queued.
    VxLogStream::logsQueue.popWait(batch, 0);
  }
};

TEST_F(LoggingQueued, WorkerDeliversToOwnDefaultAndMaskDestinations) {
  auto defaults = std::make_shared<Record>();
  VxLogStream::default_loggers_.push_back(recorder(FILE_LOGGER, defaults));
  auto mask = std::make_shared<Record>();
  ASSERT_TRUE(VxLogStream::add_mask_logger(VxLogLvl::WarningMask, recorder(SERVER_LOGGER, mask)));
  auto own = std::make_shared<Record>();
  {
    Controller controller;
    EXPECT_TRUE(Controller::isAsyncLoggingEnabled());
    // A Warning statement with its own destination. Both statements also reach the defaults, so
    // two records are awaited there. Only the mask destination registered for WarningMask is
    // expected to see exactly one record.
    VxLogWrapper(VxLogLvl::Warning, recorder(SERVER_LOGGER, own)) << "queued " << 1 << std::endl;
    VxLogWrapper(VxLogLvl::Info) << "queued " << 2 << std::endl;
    ASSERT_TRUE(eventually([&] { return defaults->count() == 2; }));
    EXPECT_TRUE(eventually([&] { return own->finalized >= 1; }));
  }
  EXPECT_FALSE(Controller::isAsyncLoggingEnabled());
  const auto texts = defaults->snapshot();
  // texts[0] is the Warning statement; the ANSI bold-yellow escape shows that the record keeps its
  // colour through the queue.
  EXPECT_NE(texts[0].find("\033[1;33m"), std::string::npos) << "the colour flag travels with the record";
  EXPECT_NE(texts[1].find("Info: queued 2\n"), std::string::npos);
  EXPECT_EQ(mask->count(), 1u);
  EXPECT_EQ(own->count(), 1u);

  // Without a controller statements are delivered directly again.
  VxLogWrapper(VxLogLvl::Info) << "direct";
  // The count is checked straight after the statement, without std::endl, so direct delivery has
  // to finish when the wrapper is destroyed at the end of the statement.
  EXPECT_EQ(defaults->count(), 3u);
}

TEST_F(LoggingQueued, NoStandardOutputFallbackWhenQueued) {
  logging_test::StreamCapture out(std::cout);
  auto marker = std::make_shared<Record>();
  {
    Controller controller;
    // The defaults were cleared in SetUp, so this statement has no destination; standard output
    // must stay empty rather than receive it.
    VxLogWrapper(VxLogLvl::Info) << "nowhere";
    VxLogWrapper(VxLogLvl::Info, recorder(SERVER_LOGGER, marker)) << "marker";
    // The marker was queued after "nowhere", so once the marker arrives the earlier record has
    // been handled too.
    ASSERT_TRUE(eventually([&] { return marker->count() == 1; }));
  }
  EXPECT_EQ(out.text(), "");
}

TEST_F(LoggingQueued, StoppingTheControllerDropsWhatIsStillQueued) {
  auto record = std::make_shared<Record>();
  auto gate = std::make_shared<Gate>();
  VxLogStream::default_loggers_.push_back(recorder(FILE_LOGGER, record, gate));
  auto controller = std::make_unique<Controller>();
  VxLogWrapper(VxLogLvl::Info) << "first";
  ASSERT_TRUE(gate->wait_for_waiters(1));  // the worker is inside the first record
  for (int n = 0; n < 5; ++n) VxLogWrapper(VxLogLvl::Info) << "queued behind " << n;

  // Destroying the controller waits for the worker, which the gate holds, so the reset runs on
  // another thread while this thread releases the gate.
  std::thread stopper([&] { controller.reset(); });
  // The flag is cleared before the held record finishes. The five records queued behind it are
  // then dropped, and the count stays at 1.
  ASSERT_TRUE(eventually([] { return !Controller::isAsyncLoggingEnabled(); }));
  gate->release();
  stopper.join();
  EXPECT_EQ(record->count(), 1u);
}

TEST_F(LoggingQueued, QueuedRecordsAreDroppedOldestFirstWhenFull) {
  // Fill the queue while no worker runs: the controller exists only to switch
  // statements to the queue, and its worker is held inside the first record.
  auto record = std::make_shared<Record>();
  auto gate = std::make_shared<Gate>();
  VxLogStream::default_loggers_.push_back(recorder(FILE_LOGGER, record, gate));
  auto controller = std::make_unique<Controller>();
  VxLogWrapper(VxLogLvl::Info) << "held";
  ASSERT_TRUE(gate->wait_for_waiters(1));
  // 10005 statements against a capacity of 10000: the oldest five, n=0 to n=4, are dropped.
  for (int n = 0; n < 10005; ++n) VxLogWrapper(VxLogLvl::Info) << "n=" << n << ';';
  EXPECT_EQ(VxLogStream::logsQueue.size(), 10000u);
  gate->release();
  // The held record plus the 10000 queued ones gives 10001.
  ASSERT_TRUE(eventually([&] { return record->count() == 10001; }));
  controller.reset();
  const auto texts = record->snapshot();
  // texts[0] is "held", so texts[1] is the first survivor, n=5.
  EXPECT_NE(texts[1].find("n=5;"), std::string::npos) << texts[1];
  EXPECT_NE(texts.back().find("n=10004;"), std::string::npos) << texts.back();
}

}  // namespace
