/*
 * Sorts the argument list into a command kind, and builds a single run's request and its masked
 * trace from the fields of the command line.
 */
#include "cli/command_line.h"

#include "cli/request_fields.h"
#include "cli/request_mask.h"

namespace vx_cli {

command_kind classify(const text_list& arguments) {
  if (arguments.size() == 1 && (arguments.front() == u"-h" || arguments.front() == u"--help")) {
    return command_kind::help;
  }
  if (arguments.size() == 1 && arguments.front() == u"--version") return command_kind::version;
  if (!arguments.empty() && arguments.front() == vx_values::latin1(batch_option)) {
    // "--batch" is tested before the general dash rule, so it is never an unknown option; with it,
    // exactly four arguments in all are needed.
    return arguments.size() == 4 ? command_kind::batch : command_kind::wrong_count;
  }
  if (!arguments.empty() && vx_values::starts_with(arguments.front(), u"-")) return command_kind::unknown_option;
  if (arguments.size() <= 3) return command_kind::wrong_count;
  return command_kind::request;
}

text compose_request(const text_list& arguments) { return compose_request(fields_of_command_line(arguments)); }

text masked_request(const text_list& arguments) { return masked_request(fields_of_command_line(arguments)); }

}  // namespace vx_cli
