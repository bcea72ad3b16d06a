#pragma once
// One request as vx_command makes it, shared by a single run and by each
// line of a batch: the request composed from its fields, the exchange and
// the interpretation.

#include "cli/request_fields.h"
#include "replies/requeststoserver.h"
#include "replies/server_reply.h"

namespace vx_cli {

// Sends the request composed from `fields` to their host and interprets the
// reply, with what became of the request. Never throws: an unexpected
// failure is a Failure pair too.
VXGUI::request_result run_request(const request_fields& fields, const VXGUI::request_options& options);

}  // namespace vx_cli
