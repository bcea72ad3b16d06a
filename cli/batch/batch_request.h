#pragma once
// One request of a batch, made as a single run makes it, with its trace kept
// whole for the ordered output.

#include <memory>
#include <optional>
#include <string>

#include "channel/client_tls.h"
#include "channel/exchange_bounds.h"
#include "cli/batch/job_queue.h"
#include "cli/batch/ordered_output.h"
#include "cli/request_fields.h"

namespace vx_cli {

// What every request of a batch shares.
struct batch_context {
  request_fields shared;  // the host, user name and password; no message
  vx_channel::exchange_bounds bounds;
  std::optional<std::string> server_name;  // what the server's certificate must hold
  std::shared_ptr<vx_channel::client_tls> tls;  // loaded, with its sessions
};

// Sends `job`'s request and returns its document and trace: the trace of the
// request, `job.trace_preface`, then whatever the exchange reports.
ordered_output::finished perform_request(const batch_job& job, const batch_context& context);

// The document of a line that gave no request (`message` says why).
ordered_output::finished refused_line(std::uint64_t line, const vx_values::text& message);

// A request that is not sent because its document could not be written.
ordered_output::finished unsent_request(std::uint64_t line);

}  // namespace vx_cli
