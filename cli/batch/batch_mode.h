#pragma once
// vx_command --batch <host> <user> <password>: one request per line of
// standard input, one document per request on standard output, in input
// order (request_line.h, ordered_output.h).
//
// The password is read once ("-": VX_COMMAND_PASSWORD_FILE, else
// VX_COMMAND_PASSWORD_FD, else a prompt on the terminal). Up to
// VX_COMMAND_JOBS requests are in flight at once; they share one TLS context
// and offer the server the session of the previous connection. A request's
// trace goes to standard error whole, just before its document.
//
// The first SIGINT or SIGTERM stops the reading: the requests already read
// are completed (each within the bounds of VX_COMMAND_TIMEOUT and
// VX_COMMAND_CONNECT_TIMEOUT) and written. A second one abandons them and
// ends the program at once, between two documents.

#include "values/text_operations.h"

namespace vx_cli {

// Runs the batch for `arguments` ("--batch", host, user name, password);
// the exit status: 0 when every document's result is not 0, else 1 (also
// after a bad setting, a password that could not be read, an interruption,
// a failure to read standard input or to write standard output).
int run_batch(const vx_values::text_list& arguments);

}  // namespace vx_cli
