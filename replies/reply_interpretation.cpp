/*
 * Turns a received reply into a result pair: decodes it once, asks the dispatch order for the
 * first matching test and lets that test's row build the pair, converting any exception into a
 * Failure.
 */
#include "replies/reply_interpretation.h"

#include <exception>

#include "replies/dispatch_order.h"
#include "replies/extraction.h"
#include "replies/payload_defect.h"

namespace VXGUI {

// Both sides are decoded first, so invalid bytes compare as replacement characters.
bool serverReplyAnalyser(const char* reply, const char* keyword) {
  return vx_values::starts_with(decode(reply), decode(keyword));
}

ResultPair interpretReply(const std::string& reply, const std::string& request,
                          const vx_wire::received_payloads& payloads, const vx_diagnostics::message_route& trace) {
  return interpret_reply(reply, request, payloads, trace).pair;
}

interpreted_reply interpret_reply(const std::string& reply, const std::string& request,
                                  const vx_wire::received_payloads& payloads,
                                  const vx_diagnostics::message_route& trace) {
  // A row must never end the tool without a result document: whatever it
  // throws becomes a Failure that says what went wrong.
  try {
    const text whole = decode(reply);
    // The match's keyword length passes to the row, so that rest() starts right after the keyword.
    const dispatch_match match = first_match(reply, whole, request);
    if (match.test == nullptr) {
      return {{Failure, arg(tr("We don't know how to parse this server response:  %1"), whole)}, false};
    }
    return {match.test->build(reply_input{reply, whole, request, payloads, match.keyword_length, trace}), true};
  } catch (const payload_defect& defect) {
    return {{Failure, defect.message()}, false};
  } catch (const std::exception& error) {
    return {{Failure, arg(tr("Unable to interpret the server reply: %1"), decode(error.what()))}, false};
  } catch (...) {
    return {{Failure, tr("Unable to interpret the server reply: unknown error")}, false};
  }
}

}  // namespace VXGUI
