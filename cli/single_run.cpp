#include "cli/single_run.h"

#include <string>
#include <utility>

#include <unistd.h>

#include "cli/document_output.h"
#include "cli/exit_status.h"
#include "cli/jsoncomposing.h"
#include "cli/password_source.h"
#include "cli/request_fields.h"
#include "cli/request_mask.h"
#include "cli/request_run.h"
#include "cli/request_trace.h"

namespace vx_cli {

namespace {

// The status of a Failure document made before anything was sent: a bad
// setting or a password that could not be read.
int refused(const vx_values::text& message, status_set statuses) {
  const bool printed = print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, message}), false);
  return exit_status(printed ? outcome_class::usage : outcome_class::output_failed, statuses);
}

}  // namespace

int run_single_request(vx_values::text_list& arguments, const settings& chosen) {
  const status_set statuses = statuses_of(chosen);
  request_fields fields = fields_of_command_line(arguments);
  wipe(arguments.at(3));
  // Before the password is asked for: which statuses are meant decides
  // nothing of the request, but a typo must not cost a password typed in vain.
  if (!chosen.statuses.value) return refused(chosen.statuses.failure, statuses);
  std::string warning;
  const auto failure = resolve_password(fields, chosen, &warning);
  if (!warning.empty()) (void)write_all(STDERR_FILENO, warning + '\n');
  if (failure) return refused(*failure, statuses);

  VXGUI::request_options options;
  request_trace trace(options.trace, masked_request(fields));
  if (!chosen.bounds.value) {
    trace.wait();
    return refused(chosen.bounds.failure, statuses);
  }
  options.bounds = *chosen.bounds.value;
  options.server_name = chosen.server_name;
  options.before_reply_trace = [&trace] { trace.wait(); };
  const VXGUI::request_result result = run_request(fields, options);
  trace.wait();
  // A payload's list is written from its bytes straight to standard output.
  const bool printed = print_document(result.pair, VXGUI::may_have_been_taken(result.outcome));
  return exit_status(printed ? class_of(result.pair.first, result.outcome) : outcome_class::output_failed, statuses);
}

}  // namespace vx_cli
