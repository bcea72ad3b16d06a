/*
 * Keeps a batch's documents in input order within a bounded window. A reader calls wait_for_room()
 * and then open() to number each request, and any thread hands its result to complete(). The
 * completing thread that finds no writer active drains waiting_ in number order through write_,
 * with the lock released during each write. One mutex guards all state, and one condition variable
 * wakes every kind of waiter.
 */
#include "cli/batch/ordered_output.h"

#include <algorithm>
#include <utility>

namespace vx_cli {

// A window of 0 is raised to 1, so that wait_for_room() can still admit a request.
ordered_output::ordered_output(std::size_t window, writer write)
    : window_(std::max<std::size_t>(window, 1)), write_(std::move(write)) {}

bool ordered_output::wait_for_room() {
  std::unique_lock<std::mutex> lock(mutex_);
  // next_open_ minus next_write_ counts the open requests: with window 2 and requests 0 and 1
  // opened, the wait holds until request 0 is written.
  changed_.wait(lock, [this] { return stopped_ || writing_failed_ || next_open_ - next_write_ < window_; });
  return !stopped_ && !writing_failed_;
}

std::uint64_t ordered_output::open() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return next_open_++;
}

void ordered_output::complete(std::uint64_t number, finished result) {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_.emplace(number, std::move(result));
  if (writing_) return;
  writing_ = true;
  // Only request next_write_ is taken, so a later one stays in waiting_ until a thread completes
  // the gap, and held_ ends the drain before the next write.
  for (auto next = waiting_.begin(); !held_ && next != waiting_.end() && next->first == next_write_;
       next = waiting_.begin()) {
    const finished ready = std::move(next->second);
    waiting_.erase(next);
    lock.unlock();
    const bool written = write_(ready);
    lock.lock();
    if (written) {
      any_failed_ = any_failed_ || ready.failed;
      worst_written_ = more_severe(worst_written_, ready.outcome);
    } else {
      writing_failed_ = true;
    }
    // Advances even after a failed write, so every later request still reaches write_.
    ++next_write_;
    changed_.notify_all();
  }
  writing_ = false;
  changed_.notify_all();
}

void ordered_output::wait_until_written() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return next_write_ == next_open_; });
}

void ordered_output::stop() {
  const std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void ordered_output::with_writing_held(const std::function<void()>& last) {
  std::unique_lock<std::mutex> lock(mutex_);
  held_ = true;
  changed_.wait(lock, [this] { return !writing_; });
  last();
}

bool ordered_output::any_failed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return any_failed_;
}

bool ordered_output::writing_failed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return writing_failed_;
}

outcome_class ordered_output::worst_written() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return worst_written_;
}

}  // namespace vx_cli
