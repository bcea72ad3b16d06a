/*
 * Row builders for server, authentication, reporting and mail replies. Most return a fixed message
 * or a part of the reply text. The payload rows decode their member into Qt texts and then empty
 * it, so the same payload is read only once per reply.
 */
#include "tests/oracle/server_replies.h"

#include <QObject>
#include <QVariant>

#include "tests/oracle/payload_tree.h"

namespace qt_oracle::reply_rows {

namespace {

// The text after the keyword, up to a repetition of the keyword.
QString report_part(const QString& text, const char* keyword) {
  // value(1) yields an empty text when the keyword does not split the reply. For example, "K:abc"
  // split on "K:" gives "abc", and "K:a K:b" gives "a ".
  return split_keeping_empty(text, QLatin1String(keyword)).value(1);
}

}  // namespace

// The server appends the timeout as the last item; a reply without items
// shows itself.
ResultPair client_alive_timeout(const reply_input& in) {
  // The last piece after splitting on item_separator is the timeout; "A:B:30" with separator ":"
  // would give "30".
  return {Success, split_keeping_empty(in.text, QLatin1String(item_separator)).last()};
}

ResultPair ldap_test_ok(const reply_input&) { return {Success, QObject::tr("VXM AUTH LDAP TEST OK")}; }

ResultPair ldap_auth_ok(const reply_input&) { return {Success, QObject::tr("VXM AUTH LDAP OK")}; }

ResultPair ldap_groups(const reply_input& in) { return {Success, in.rest()}; }

ResultPair server_identity(const reply_input& in) { return {Success, in.text}; }

ResultPair request_timed_out(const reply_input&) {
  // The message names the keyword itself, not any text the server added.
  return {Failure,
          QObject::tr("Response time from server expired. %1").arg(QLatin1String("REQUEST_TIMEDOUT"))};
}

ResultPair internal_server_error(const reply_input& in) {
  return {Failure, QObject::tr("Internal server error: %1").arg(in.text)};
}

ResultPair database_not_open(const reply_input& in) {
  return {Failure, QObject::tr("Error occurred while getting file_listing from server: %1").arg(in.text)};
}

ResultPair ldap_server_not_open(const reply_input& in) {
  return {Failure, QObject::tr("LDAP server doesn`t open: %1").arg(in.rest())};
}

ResultPair ldap_auth_wrong(const reply_input& in) {
  return {Failure, QObject::tr("LDAP authentification failed: %1").arg(in.rest())};
}

ResultPair auth_wrong(const reply_input&) {
  return {Failure, QObject::tr("Something is wrong with VXM authorisation.")};
}

ResultPair database_request_failed(const reply_input&) {
  return {Failure, QObject::tr("Something was wrong with server's request to DB.")};
}

ResultPair no_secret_storage_connection(const reply_input&) {
  return {Failure, QObject::tr("There is no connection to the secret storage.")};
}

ResultPair secret_storage_empty(const reply_input&) {
  return {Failure, QObject::tr("There is no data inside the secret storage.")};
}

ResultPair report_action_done(const reply_input&) {
  return {Success, QStringLiteral("REPORT ACTION DONE")};
}

// The server's reason, shown as it came.
ResultPair report_action_failure(const reply_input& in) {
  return {Failure, report_part(in.text, "REPORT ACTION FAILURE:")};
}

ResultPair cef_reporting_done(const reply_input&) {
  return {Success, QObject::tr("Operation on reporting point finished successfully")};
}

ResultPair cef_reporting_info(const reply_input& in) {
  const QString part = report_part(in.text, "CEF REPORTING INFO:");
  // An empty report gives an empty list, not the result of splitting an empty text.
  if (part.isEmpty()) return {Success, QStringList()};
  return {Success, split_keeping_empty(part, QLatin1String(item_separator))};
}

ResultPair cef_reporting_failure(const reply_input& in) {
  return {Failure, QObject::tr("Operation on reporting point failed\n%1")
                       .arg(report_part(in.text, "CEF REPORTING FAILURE:"))};
}

ResultPair health_check_results(const reply_input& in) {
  std::string& results = in.payloads.health_check_results;
  // The text is decoded before the string is swapped with an empty one, which frees its buffer and
  // leaves the payload consumed.
  QString text = decode(results);
  std::string().swap(results);
  return {Success, text};
}

// Nodes without an address are not users to list.
ResultPair email_users(const reply_input& in) {
  ptree& tree = in.payloads.email_users;
  QStringList emails;
  emails.reserve(static_cast<int>(tree.size()));
  for (const auto& user : tree) {
    // has_child checks the literal key, then tree_text reads it as a path; nodes without "email"
    // are skipped, not reported as defects.
    if (has_child(user.second, "email")) emails.append(tree_text(user.second, "email", "email_users"));
  }
  // Clearing the tree consumes the payload, as every row that reads one does.
  tree.clear();
  return {Success, emails};
}

ResultPair mailbox_folders(const reply_input& in) {
  ptree& tree = in.payloads.mailbox_folders;
  QStringList names;
  QStringList full_names;
  for (const auto& folder : tree) {
    // A folder without "name" is skipped, but one with "name" and no "full_name" makes tree_text
    // throw, which interpretReply turns into a Failure.
    if (!has_child(folder.second, "name")) continue;
    names.append(tree_text(folder.second, "name", "mailbox_folders"));
    // Both lists grow together, so names[i] and full_names[i] belong to the same folder.
    full_names.append(tree_text(folder.second, "full_name", "mailbox_folders"));
  }
  tree.clear();
  return {Success, QVariantMap{{QStringLiteral("names"), names},
                               {QStringLiteral("fullNames"), full_names}}};
}

ResultPair mailbox_messages(const reply_input& in) {
  ptree& tree = in.payloads.mailbox_messages;
  QStringList names;
  QStringList paths;
  for (const auto& message : tree) {
    if (!has_child(message.second, "path")) continue;
    // Names are the node keys, which may be empty; only nodes with a "path" child contribute.
    names.append(decode(message.first));
    paths.append(tree_text(message.second, "path", "mailbox_messages"));
  }
  tree.clear();
  return {Success, QVariantMap{{QStringLiteral("names"), names}, {QStringLiteral("paths"), paths}}};
}

}  // namespace qt_oracle::reply_rows
