#pragma once
// The requests of a batch that were read and not yet taken by a worker.
// Thread-safe: the reader pushes, the workers pop.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "cli/request_fields.h"

namespace vx_cli {

struct batch_job {
  std::uint64_t number = 0;  // of its document (ordered_output.h)
  std::uint64_t line = 0;    // of standard input
  request_fields request;    // its message and further arguments
  // Lines for its trace after the request's own (the key files' warnings,
  // for the first request of a batch).
  std::string trace_preface;
};

class job_queue {
 public:
  void push(batch_job next);
  // The next job, waiting for one; nothing once closed and empty.
  std::optional<batch_job> pop();
  // No more jobs come: pop() returns nothing once the queue is empty.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<batch_job> jobs_;
  bool closed_ = false;
};

}  // namespace vx_cli
