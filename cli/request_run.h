#pragma once
// One request as vx_command makes it, shared by a single run and by each
// line of a batch: the bounds from the environment, the request composed
// from the arguments, the exchange, the interpretation, the printed document.

#include <string>
#include <variant>

#include "channel/exchange_bounds.h"
#include "replies/requeststoserver.h"
#include "replies/server_reply.h"
#include "values/text_operations.h"

namespace vx_cli {

// The bounds of an exchange from VX_COMMAND_TIMEOUT and
// VX_COMMAND_CONNECT_TIMEOUT, or the Failure pair that names a bad one.
std::variant<vx_channel::exchange_bounds, VXGUI::ResultPair> exchange_bounds_from_environment();

// Sends the request composed from `arguments` (host, message, user name,
// password, further arguments) and interprets the reply. Never throws: an
// unexpected failure is a Failure pair too.
VXGUI::ResultPair run_request(const vx_values::text_list& arguments, const VXGUI::request_options& options);

// Writes the document and its line end on standard output and flushes. When
// that fails, says so on standard error (since the caller sees no document)
// and returns false; `request_sent` tells whether the server got the request
// all the same.
bool print_document(const std::string& document, bool request_sent);
// The same for the document of `result`, written as it is made: a payload's
// list goes out in pieces and is never held whole.
bool print_document(const VXGUI::ResultPair& result, bool request_sent);

}  // namespace vx_cli
