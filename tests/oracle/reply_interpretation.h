#pragma once
// Interpretation of one management reply into a result pair.
//
// A pure function of the reply text, the request text and the payload members
// that the client filled: no I/O besides the Qt message log.

#include <string>

#include "tests/oracle/vxm_payloads.h"
#include "tests/oracle/server_reply.h"

namespace qt_oracle {

// True when `reply`, decoded from UTF-8, starts with `keyword`, decoded from
// UTF-8 (case-sensitive). Both are NUL-terminated.
bool serverReplyAnalyser(const char* reply, const char* keyword);

// Tests `reply` against the dispatch order; the first matching row builds the
// pair, no match gives the catch-all Failure. Rows may move data out of
// `payloads`. Never throws: a payload that lacks what a row reads yields a
// Failure pair whose message names what was missing.
ResultPair interpretReply(const std::string& reply, const std::string& request,
                          vxm_payloads& payloads);

}  // namespace qt_oracle
