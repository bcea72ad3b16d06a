#pragma once
// A bounded FIFO queue between any number of producers and one reader that
// takes everything queued at once. When full it drops the oldest or the
// newest element, so producers never wait for the reader.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace vx_reporting {

enum class OverloadStrategy : std::uint8_t { DropOldest = 0, DropNewest = 1 };

template <typename T>
class ReportsQueue {
 public:
  using Batch = std::deque<T>;

  ReportsQueue(std::uint64_t capacity, OverloadStrategy strategy) : strategy_(strategy), capacity_(capacity) {}
  ~ReportsQueue() { releaseReaders(); }
  ReportsQueue(const ReportsQueue&) = delete;
  ReportsQueue& operator=(const ReportsQueue&) = delete;

  void push(T&& element) { (void)pushTakingDropped(std::move(element)); }

  // push, handing back the element that a full queue dropped (the oldest or
  // the new one), so that the caller can reuse it and it is released
  // outside the lock.
  std::optional<T> pushTakingDropped(T&& element) {
    std::optional<T> dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.size() != capacity_) {
        queue_.push_back(std::move(element));
      } else if (strategy_ == OverloadStrategy::DropOldest && capacity_ != 0) {
        dropped.emplace(std::move(queue_.front()));
        queue_.pop_front();
        queue_.push_back(std::move(element));
      } else {
        dropped.emplace(std::move(element));
      }
    }
    ready_.notify_one();
    return dropped;
  }

  // Waits once, at most `timeout_ms`, when nothing is queued (push and
  // releaseReaders end the wait early), then swaps the whole queue into
  // `out`: the caller receives every queued element in FIFO order and should
  // pass an empty batch.
  void popWait(Batch& out, std::uint64_t timeout_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (queue_.empty()) ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms));
    queue_.swap(out);
  }

  void releaseReaders() { ready_.notify_all(); }

  std::uint64_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }

 private:
  Batch queue_;
  const OverloadStrategy strategy_;
  const std::uint64_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
};

}  // namespace vx_reporting
