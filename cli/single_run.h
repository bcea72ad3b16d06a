#pragma once
// vx_command <host> <message> <user> <password> [args...]: one request, its
// trace on standard error and one document on standard output.

#include "cli/settings.h"
#include "values/text_operations.h"

namespace vx_cli {

// Runs the request of the command line `arguments` with the settings
// `chosen`; the exit status (exit_status.h): by default 0 when the
// document's result is not 0 and it was written, else 1; with the detailed
// statuses the class of the outcome, output_failed whenever the document
// could not be written. The password argument is wiped once it is taken.
int run_single_request(vx_values::text_list& arguments, const settings& chosen);

}  // namespace vx_cli
