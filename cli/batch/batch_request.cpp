/*
 * Turns batch jobs and refused lines into the finished results that ordered_output writes.
 * perform_request runs a request as a single run does and collects its trace into the result,
 * while refused_line and unsent_request build results without any exchange.
 */
#include "cli/batch/batch_request.h"

#include <string>
#include <string_view>
#include <utility>

#include "cli/request_mask.h"
#include "cli/request_run.h"
#include "cli/request_trace.h"
#include "diagnostics/message_log.h"

namespace vx_cli {

ordered_output::finished perform_request(const batch_job& job, const batch_context& context) {
  ordered_output::finished result;
  result.line = job.line;
  // The job's own fields are copied, and the batch's host, user name and password are put over
  // them.
  request_fields fields = job.request;
  fields.host = context.shared.host;
  fields.user = context.shared.user;
  fields.password = context.shared.password;
  // The request's lines are kept with its document, to be written whole
  // when its turn comes.
  VXGUI::request_options options;
  // The route appends to `result`, so the trace is kept whole with the document instead of being
  // written as it comes.
  options.trace = vx_diagnostics::message_route(
      [&result](vx_diagnostics::message_type, std::string_view line) { result.trace += line; });
  // The trace's order is the masked request first, then the preface, then what run_request
  // reports.
  write_request_trace(options.trace, masked_request(fields));
  result.trace += job.trace_preface;
  options.bounds = context.bounds;
  options.server_name = context.server_name;
  options.tls = context.tls;
  VXGUI::request_result request = run_request(fields, options);
  result.failed = request.pair.first == VXGUI::Failure;
  result.outcome = class_of(request.pair.first, request.outcome);
  // Used by write() when a document is lost, to say whether the server may have taken the request.
  result.sent = VXGUI::may_have_been_taken(request.outcome);
  result.document = std::move(request.pair);
  return result;
}

ordered_output::finished refused_line(std::uint64_t line, const vx_values::text& message) {
  ordered_output::finished result;
  result.line = line;
  result.document = VXGUI::ResultPair{VXGUI::Failure, message};
  result.failed = true;
  // A refused line counts as a usage error in the batch's exit status.
  result.outcome = outcome_class::usage;
  return result;
}

ordered_output::finished unsent_request(std::uint64_t line) {
  ordered_output::finished result;
  // With no document, write() returns false for it and writes nothing to standard output.
  result.line = line;
  return result;
}

}  // namespace vx_cli
