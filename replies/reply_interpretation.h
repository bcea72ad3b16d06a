#pragma once
// Interpretation of one management reply into a result pair.
//
// A pure function of the reply text, the request text and the payload members
// that the client filled: no I/O besides the messages it hands to its route.

#include <string>

#include "diagnostics/message_log.h"
#include "records/payload_body.h"
#include "replies/server_reply.h"

namespace VXGUI {

// True when `reply`, decoded from UTF-8, starts with `keyword`, decoded from
// UTF-8 (case-sensitive). Both are NUL-terminated.
bool serverReplyAnalyser(const char* reply, const char* keyword);

// The pair and whether a row of the dispatch order built it from the reply:
// false for the catch-all Failure of a reply that no keyword matches and for
// the Failure of a row that could not read what it needs.
struct interpreted_reply {
  ResultPair pair;
  bool understood = false;
};

// Tests `reply` against the dispatch order; the first matching row builds the
// pair, no match gives the catch-all Failure. The pair may keep a payload's
// bytes to write its document from. Never throws: a payload that lacks what a
// row reads yields a Failure pair whose message names what was missing. What
// a row reports for the trace goes to `trace`.
ResultPair interpretReply(const std::string& reply, const std::string& request,
                          const vx_wire::received_payloads& payloads,
                          const vx_diagnostics::message_route& trace = vx_diagnostics::standard_error());
// The same, saying whether a row understood the reply.
interpreted_reply interpret_reply(const std::string& reply, const std::string& request,
                                  const vx_wire::received_payloads& payloads,
                                  const vx_diagnostics::message_route& trace = vx_diagnostics::standard_error());

}  // namespace VXGUI
