#include "replies/server_replies.h"

#include "replies/payload_tree.h"

namespace VXGUI::reply_rows {

namespace {

// The text after the keyword, up to a repetition of the keyword.
text report_part(const text& whole, const char* keyword) {
  const text_list parts = split_keeping_empty(whole, ascii(keyword));
  return parts.size() > 1 ? parts[1] : text();
}

}  // namespace

// The server appends the timeout as the last item; a reply without items
// shows itself.
ResultPair client_alive_timeout(const reply_input& in) {
  return {Success, split_keeping_empty(in.whole, ascii(item_separator)).back()};
}

ResultPair ldap_test_ok(const reply_input&) { return {Success, tr("VXM AUTH LDAP TEST OK")}; }

ResultPair ldap_auth_ok(const reply_input&) { return {Success, tr("VXM AUTH LDAP OK")}; }

ResultPair ldap_groups(const reply_input& in) { return {Success, in.rest()}; }

ResultPair server_identity(const reply_input& in) { return {Success, in.whole}; }

ResultPair request_timed_out(const reply_input&) {
  return {Failure,
          arg(tr("Response time from server expired. %1"), u"REQUEST_TIMEDOUT")};
}

ResultPair internal_server_error(const reply_input& in) {
  return {Failure, arg(tr("Internal server error: %1"), in.whole)};
}

ResultPair database_not_open(const reply_input& in) {
  return {Failure, arg(tr("Error occurred while getting file_listing from server: %1"), in.whole)};
}

ResultPair ldap_server_not_open(const reply_input& in) {
  return {Failure, arg(tr("LDAP server doesn`t open: %1"), in.rest())};
}

ResultPair ldap_auth_wrong(const reply_input& in) {
  return {Failure, arg(tr("LDAP authentification failed: %1"), in.rest())};
}

ResultPair auth_wrong(const reply_input&) {
  return {Failure, tr("Something is wrong with VXM authorisation.")};
}

ResultPair database_request_failed(const reply_input&) {
  return {Failure, tr("Something was wrong with server's request to DB.")};
}

ResultPair no_secret_storage_connection(const reply_input&) {
  return {Failure, tr("There is no connection to the secret storage.")};
}

ResultPair secret_storage_empty(const reply_input&) {
  return {Failure, tr("There is no data inside the secret storage.")};
}

ResultPair report_action_done(const reply_input&) {
  return {Success, text(u"REPORT ACTION DONE")};
}

// The server's reason, shown as it came.
ResultPair report_action_failure(const reply_input& in) {
  return {Failure, report_part(in.whole, "REPORT ACTION FAILURE:")};
}

ResultPair cef_reporting_done(const reply_input&) {
  return {Success, tr("Operation on reporting point finished successfully")};
}

ResultPair cef_reporting_info(const reply_input& in) {
  const text part = report_part(in.whole, "CEF REPORTING INFO:");
  if (part.empty()) return {Success, text_list()};
  return {Success, split_keeping_empty(part, ascii(item_separator))};
}

ResultPair cef_reporting_failure(const reply_input& in) {
  return {Failure, arg(tr("Operation on reporting point failed\n%1"), report_part(in.whole, "CEF REPORTING FAILURE:"))};
}

ResultPair health_check_results(const reply_input& in) {
  std::string& results = in.payloads.health_check_results;
  text decoded = decode(results);
  std::string().swap(results);
  return {Success, std::move(decoded)};
}

// Nodes without an address are not users to list.
ResultPair email_users(const reply_input& in) {
  ptree& tree = in.payloads.email_users;
  text_list emails;
  emails.reserve(tree.size());
  for (const auto& user : tree) {
    if (has_child(user.second, "email")) emails.push_back(tree_text(user.second, "email", "email_users"));
  }
  tree.clear();
  return {Success, std::move(emails)};
}

ResultPair mailbox_folders(const reply_input& in) {
  ptree& tree = in.payloads.mailbox_folders;
  text_list names;
  text_list full_names;
  for (const auto& folder : tree) {
    if (!has_child(folder.second, "name")) continue;
    names.push_back(tree_text(folder.second, "name", "mailbox_folders"));
    full_names.push_back(tree_text(folder.second, "full_name", "mailbox_folders"));
  }
  tree.clear();
  return {Success, value_map{{u"names", std::move(names)}, {u"fullNames", std::move(full_names)}}};
}

ResultPair mailbox_messages(const reply_input& in) {
  ptree& tree = in.payloads.mailbox_messages;
  text_list names;
  text_list paths;
  for (const auto& message : tree) {
    if (!has_child(message.second, "path")) continue;
    names.push_back(decode(message.first));
    paths.push_back(tree_text(message.second, "path", "mailbox_messages"));
  }
  tree.clear();
  return {Success, value_map{{u"names", std::move(names)}, {u"paths", std::move(paths)}}};
}

}  // namespace VXGUI::reply_rows
