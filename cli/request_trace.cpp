#include "cli/request_trace.h"

#include <system_error>
#include <utility>

#include "diagnostics/debug_quoting.h"

namespace vx_cli {

// The console's debug stream put a blank between the label and the quoted text.
void write_request_trace(const vx_diagnostics::message_route& route, const vx_values::text& masked_request) {
  route.debug(u"To server:  " + vx_diagnostics::quoted(masked_request));
}

request_trace::request_trace(const vx_diagnostics::message_route& route, vx_values::text masked_request) {
  const auto job = [&route, text = std::move(masked_request)] { write_request_trace(route, text); };
  try {
    writer_ = std::thread(job);
  } catch (const std::system_error&) {
    job();
  }
}

request_trace::~request_trace() { wait(); }

void request_trace::wait() {
  if (writer_.joinable()) writer_.join();
}

}  // namespace vx_cli
