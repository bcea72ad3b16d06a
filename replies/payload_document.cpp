/*
 * Builds the defect for a missing payload key and writes the JSON error of a tree conversion to a
 * row's route.
 */
#include "replies/payload_document.h"

#include "diagnostics/message_log.h"
#include "replies/extraction.h"
#include "replies/payload_defect.h"

namespace VXGUI {

// The payload's name goes in as ASCII, the key decoded from UTF-8.
void throw_missing_key(const char* key, const char* payload) {
  throw payload_defect(
      args(tr("A node of the payload %1 lacks the key \"%2\""), {ascii(payload), vx_values::from_utf8(key)}));
}

void report_json_error(const vx_diagnostics::message_route& trace, const char* what) {
  // The console has always reported these errors under this signature.
  trace.critical(
      u"std::pair<VXGUI::ServerReply, QVariant> VXGUI::requestOfString(const string&, const string&) "
      u"Json parser error occurred: " +
      vx_values::from_utf8(what));
}

}  // namespace VXGUI
