#pragma once
// The trace of the request ("To server: " and the masked request) on
// standard error, written on a thread of its own so that it overlaps the TLS
// set-up of the exchange. The order on standard error is kept: wait() comes
// before anything is written about the reply.

#include <thread>

#include "diagnostics/message_log.h"
#include "values/text.h"

namespace vx_cli {

// Writes the trace line of `masked_request` to `route` on the calling thread.
void write_request_trace(const vx_diagnostics::message_route& route, const vx_values::text& masked_request);

class request_trace {
 public:
  // Starts writing `masked_request` to `route`, which must outlive it;
  // writes it at once, on the calling thread, when no thread can be started.
  request_trace(const vx_diagnostics::message_route& route, vx_values::text masked_request);
  // Waits for the trace.
  ~request_trace();
  request_trace(const request_trace&) = delete;
  request_trace& operator=(const request_trace&) = delete;

  // Returns once the trace is written; may be called more than once.
  void wait();

 private:
  std::thread writer_;
};

}  // namespace vx_cli
