/*
 * Looks up values and children of property-tree payload nodes for the row builders, turning a
 * missing key into a payload_defect that names the key and the payload, and writes JSON errors of
 * the tree library to the Qt critical log.
 */
#include "tests/oracle/payload_tree.h"

#include <string>

#include <QObject>
#include <QDebug>

#include "tests/oracle/extraction.h"
#include "tests/oracle/payload_defect.h"

namespace qt_oracle {

namespace {

[[noreturn]] void throw_missing(const char* key, const char* payload) {
  throw payload_defect(QObject::tr("A node of the payload %1 lacks the key \"%2\"")
                           .arg(QLatin1String(payload), QString::fromUtf8(key)));
}

}  // namespace

QString tree_text(const ptree& node, const char* key, const char* payload) {
  // A string value converts without failure, so an empty optional means only that the path is
  // absent; the lookup splits `key` on '.'.
  const auto value = node.get_optional<std::string>(key);
  if (!value) throw_missing(key, payload);
  return decode(*value);
}

ptree& tree_child(ptree& node, const char* key, const char* payload) {
  const auto child = node.get_child_optional(key);
  if (!child) throw_missing(key, payload);
  return *child;
}

// count matches the literal key among direct children, without the '.' path splitting that
// tree_text and tree_child use, and repeated keys count too.
bool has_child(const ptree& node, const char* key) { return node.count(key) > 0; }

void report_json_error(const boost::property_tree::json_parser::json_parser_error& error) {
  // The console has always reported these errors under this signature.
  qCritical().noquote()
      << "std::pair<VXGUI::ServerReply, QVariant> VXGUI::requestOfString(const string&, const "
         "string&)"
      << QStringLiteral("Json parser error occurred: ") + QString::fromUtf8(error.what());
}

}  // namespace qt_oracle
