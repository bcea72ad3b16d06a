/*
 * Hands jobs from one reader to many workers under one mutex. close() wakes every waiting worker,
 * and queued jobs are still handed out before pop() returns nothing.
 */
#include "cli/batch/job_queue.h"

#include <utility>

namespace vx_cli {

void job_queue::push(batch_job next) {
  const std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(next));
  changed_.notify_one();
}

std::optional<batch_job> job_queue::pop() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
  if (jobs_.empty()) return std::nullopt;
  batch_job next = std::move(jobs_.front());
  jobs_.pop_front();
  return next;
}

void job_queue::close() {
  const std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace vx_cli
