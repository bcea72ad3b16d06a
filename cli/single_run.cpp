#include "cli/single_run.h"

#include <string>
#include <utility>

#include <unistd.h>

#include "cli/document_output.h"
#include "cli/jsoncomposing.h"
#include "cli/password_source.h"
#include "cli/request_fields.h"
#include "cli/request_mask.h"
#include "cli/request_run.h"
#include "cli/request_trace.h"

namespace vx_cli {

int run_single_request(vx_values::text_list& arguments, const settings& chosen) {
  request_fields fields = fields_of_command_line(arguments);
  wipe(arguments.at(3));
  std::string warning;
  const auto failure = resolve_password(fields, chosen, &warning);
  if (!warning.empty()) (void)write_all(STDERR_FILENO, warning + '\n');
  if (failure) {
    print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, *failure}), false);
    return 1;
  }

  VXGUI::request_options options;
  request_trace trace(options.trace, masked_request(fields));
  if (!chosen.bounds.value) {
    trace.wait();
    print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, chosen.bounds.failure}), false);
    return 1;
  }
  options.bounds = *chosen.bounds.value;
  options.server_name = chosen.server_name;
  options.before_reply_trace = [&trace] { trace.wait(); };
  VXGUI::ResultPair result = run_request(fields, options);
  trace.wait();
  const bool failed = result.first == VXGUI::Failure;
  // A payload's list is written from its bytes straight to standard output.
  const bool printed = print_document(result, true);
  return (failed || !printed) ? 1 : 0;
}

}  // namespace vx_cli
