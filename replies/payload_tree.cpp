/*
 * Reads values and children of a property tree node by key, turning a missing key into a
 * payload_defect that names the payload.
 */
#include "replies/payload_tree.h"

#include <string>

#include "diagnostics/message_log.h"
#include "replies/extraction.h"
#include "replies/payload_defect.h"

namespace VXGUI {

namespace {

[[noreturn]] void throw_missing(const char* key, const char* payload) {
  throw payload_defect(
      args(tr("A node of the payload %1 lacks the key \"%2\""), {ascii(payload), vx_values::from_utf8(key)}));
}

}  // namespace

text tree_text(const ptree& node, const char* key, const char* payload) {
  // The key is a property-tree path, so a '.' in it descends a level.
  const auto found = node.get_optional<std::string>(key);
  if (!found) throw_missing(key, payload);
  return decode(*found);
}

// The reference points into `node` and stays valid as long as that node does.
ptree& tree_child(ptree& node, const char* key, const char* payload) {
  const auto child = node.get_child_optional(key);
  if (!child) throw_missing(key, payload);
  return *child;
}

bool has_child(const ptree& node, const char* key) { return node.count(key) > 0; }

// Goes to the global diagnostics, not to a row's route.
void report_json_error(const boost::property_tree::json_parser::json_parser_error& error) {
  // The console has always reported these errors under this signature.
  vx_diagnostics::critical(
      u"std::pair<VXGUI::ServerReply, QVariant> VXGUI::requestOfString(const string&, const string&) "
      u"Json parser error occurred: " +
      vx_values::from_utf8(error.what()));
}

}  // namespace VXGUI
