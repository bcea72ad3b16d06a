#pragma once
// vx_command --batch <host> <user> <password>: one request per line of
// standard input (request_line.h), one document per request on standard
// output, in input order (ordered_output.h).
//
// The password is read once ("-": VX_COMMAND_PASSWORD_FILE, else
// VX_COMMAND_PASSWORD_FD, else a prompt on the terminal). Up to
// VX_COMMAND_JOBS requests are in flight at once; they share one TLS context,
// whose key files are loaded before the first request (their warnings go to
// its trace), and offer the server the session of the previous connection. A
// request's trace goes to standard error whole, just before its document.
//
// The first SIGINT or SIGTERM stops the reading: the requests already read
// are completed (each within the bounds of VX_COMMAND_TIMEOUT and
// VX_COMMAND_CONNECT_TIMEOUT) and written. A second one abandons them and
// ends the program at once: between two documents, unless standard output or
// error is not taking the one being written at that moment. Either way
// standard error says up to which line the input was read.

#include "cli/settings.h"
#include "cli/standard_descriptors.h"
#include "values/text_operations.h"

namespace vx_cli {

// Runs the batch for `arguments` ("--batch", host, user name, password) with
// the settings `chosen`; `found` tells whether standard input was closed.
// The password argument is wiped once it is taken.
// The exit status: 128 plus the number of the signal that interrupted it,
// whichever statuses are asked for. Otherwise, by default, 1 when a
// document's result is 0, a document could not be written, standard input
// could not be read, or the batch could not start (a bad setting, a password
// that could not be read); otherwise 0. With the detailed statuses
// (exit_status.h): output_failed when a document could not be written or
// standard input not read, else the class of a refusal before the start,
// else the most severe class over the documents (more_severe()).
int run_batch(vx_values::text_list& arguments, const settings& chosen, const standard_descriptors& found);

}  // namespace vx_cli
