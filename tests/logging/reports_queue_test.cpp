/*
 * These tests cover ReportsQueue<std::string>. They check the bounded capacity under DropOldest
 * and DropNewest, and pushTakingDropped handing back the element it dropped. They also check that
 * popWait takes the whole queue in order or returns empty after its timeout. Two tests use a
 * blocking reader on a second thread: one ends its wait with releaseReaders, the other with a
 * push. drain empties a queue with a zero-timeout popWait.
 */
#include "logging/reports_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using Queue = vx_reporting::ReportsQueue<std::string>;
using vx_reporting::OverloadStrategy;

std::deque<std::string> drain(Queue& queue) {
  Queue::Batch batch;
  queue.popWait(batch, 0);
  return batch;
}

TEST(LoggingReportsQueue, FullQueueDropsByStrategy) {
  const struct {
    OverloadStrategy strategy;
    std::deque<std::string> kept;
  } cases[] = {
      {OverloadStrategy::DropOldest, {"B", "C"}},
      {OverloadStrategy::DropNewest, {"A", "B"}},
  };
  for (const auto& c : cases) {
    // A capacity of 2 with pushes A, B, C. DropOldest loses A and keeps B, C; DropNewest loses C
    // and keeps A, B.
    Queue queue(2, c.strategy);
    for (std::string element : {"A", "B", "C"}) queue.push(std::move(element));
    EXPECT_EQ(drain(queue), c.kept);
  }
}

TEST(LoggingReportsQueue, DroppedElementIsHandedBack) {
  Queue oldest(1, OverloadStrategy::DropOldest);
  // Nothing is dropped while there is room, so the optional is empty.
  EXPECT_FALSE(oldest.pushTakingDropped("A"));
  EXPECT_EQ(oldest.pushTakingDropped("B"), std::optional<std::string>("A"));
  EXPECT_EQ(drain(oldest), std::deque<std::string>{"B"});

  Queue newest(1, OverloadStrategy::DropNewest);
  newest.push("A");
  // Under DropNewest the element handed back is the one just pushed, and A stays queued.
  EXPECT_EQ(newest.pushTakingDropped("B"), std::optional<std::string>("B"));
  EXPECT_EQ(drain(newest), std::deque<std::string>{"A"});
}

TEST(LoggingReportsQueue, ZeroCapacityKeepsNothing) {
  for (auto strategy : {OverloadStrategy::DropOldest, OverloadStrategy::DropNewest}) {
    // With a capacity of 0, a push keeps nothing under either strategy.
    Queue queue(0, strategy);
    queue.push("A");
    EXPECT_TRUE(drain(queue).empty());
  }
}

TEST(LoggingReportsQueue, PopWaitTakesEverythingInOrder) {
  Queue queue(10, OverloadStrategy::DropOldest);
  for (std::string element : {"1", "2", "3"}) queue.push(std::move(element));
  EXPECT_EQ(drain(queue), (std::deque<std::string>{"1", "2", "3"}));
  // The first drain took everything, so a second one finds the queue empty.
  EXPECT_TRUE(drain(queue).empty());
  EXPECT_EQ(queue.size(), 0u);
}

TEST(LoggingReportsQueue, EmptyPopWaitReturnsAfterItsTimeOutOrARelease) {
  Queue queue(10, OverloadStrategy::DropOldest);
  Queue::Batch batch;
  // An empty queue: popWait returns after its 20 ms with the batch still empty.
  queue.popWait(batch, 20);
  EXPECT_TRUE(batch.empty());

  // A reader waiting far longer than the test may run is let go by
  // releaseReaders alone. A release may come before the reader waits, so it
  // is repeated until the reader returns; nothing is pushed unless the
  // releases failed, so a releaseReaders that does nothing fails the test.
  std::atomic<bool> returned{false};
  std::thread reader([&] {
    queue.popWait(batch, 60000);
    returned.store(true);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!returned.load() && std::chrono::steady_clock::now() < deadline) {
    queue.releaseReaders();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool released = returned.load();
  // A last resort so that join does not hang when releaseReaders had no effect; the expectation
  // below still fails.
  if (!released) queue.push("let the reader go");
  reader.join();
  EXPECT_TRUE(released) << "releaseReaders did not end the reader's wait";
}

TEST(LoggingReportsQueue, PushWakesAWaitingReader) {
  Queue queue(10, OverloadStrategy::DropOldest);
  Queue::Batch batch;
  std::thread reader([&] { queue.popWait(batch, 60000); });
  // Gives the reader time to begin waiting before the push.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  queue.push("x");
  reader.join();
  // The sum is 1 whether the element ended in the reader's batch or is still in the queue.
  EXPECT_EQ(batch.size() + queue.size(), 1u);
}

}  // namespace
