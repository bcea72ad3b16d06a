#pragma once
// Reading the property-tree payloads.

#include <boost/property_tree/json_parser/error.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QString>

namespace qt_oracle {

using boost::property_tree::ptree;

// The value named `key` of `node` (the key is a path with '.' separators),
// decoded. Throws payload_defect naming `key` and `payload` (the member's
// name) when the node has no such value.
QString tree_text(const ptree& node, const char* key, const char* payload);

// The child named `key` of `node`. Throws payload_defect like tree_text.
ptree& tree_child(ptree& node, const char* key, const char* payload);

// True when `node` has at least one direct child named `key`.
bool has_child(const ptree& node, const char* key);

// Writes the critical message for a JSON error of the property-tree library
// met while converting a tree payload.
void report_json_error(const boost::property_tree::json_parser::json_parser_error& error);

// Runs `convert`; a JSON error of the property-tree library is reported and
// swallowed, so the caller keeps what `convert` collected before it.
template <class Convert>
void guard_tree_conversion(Convert&& convert) {
  try {
    convert();
  } catch (const boost::property_tree::json_parser::json_parser_error& error) {
    report_json_error(error);
  }
}

}  // namespace qt_oracle
