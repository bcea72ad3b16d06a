#include "replies/server_replies.h"

#include <array>
#include <optional>
#include <string_view>

#include "replies/payload_document.h"

namespace VXGUI::reply_rows {

namespace {

// The text after the keyword, up to a repetition of the keyword.
text report_part(const text& whole, const char* keyword) {
  const text_list parts = split_keeping_empty(whole, ascii(keyword));
  return parts.size() > 1 ? parts[1] : text();
}

using vx_wire::payload_member;

// Lists one field of the nodes of a mail tree that have a child named
// `required`: the data of their first child named `field`, or with no field
// the node's own name.
void write_mail_list(const payload_bytes& payload, json_writer& out, std::string_view required,
                     std::string_view field) {
  json_items items(out);
  out.raw('[');
  auto nodes = make_tree_nodes(std::array<std::string_view, 2>{required, field}, "",
                               [&](std::string_view key, const auto& fields) {
                                 if (!fields[0]) return;
                                 if (field.empty()) return items.next().utf8_string(key);
                                 items.next().utf8_string(field == required ? *fields[0] : *fields[1]);
                               });
  read_whole_tree(payload, nodes);
  out.raw(']');
}

}  // namespace

// The server appends the timeout as the last item; a reply without items
// shows itself.
ResultPair client_alive_timeout(const reply_input& in) {
  return {Success, split_keeping_empty(in.whole, ascii(item_separator)).back()};
}

ResultPair ldap_groups(const reply_input& in) { return {Success, in.rest()}; }

ResultPair server_identity(const reply_input& in) { return {Success, in.whole}; }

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

// The server's reason, shown as it came.
ResultPair report_action_failure(const reply_input& in) {
  return {Failure, report_part(in.whole, "REPORT ACTION FAILURE:")};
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
  return {Success,
          written(in.payload(payload_member::health_check_results), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            out.utf8_string(reader.text());
          })};
}

// Nodes without an address are not users to list.
ResultPair email_users(const reply_input& in) {
  return {Success, written(in.payload(payload_member::email_users), [](const payload_bytes& payload, json_writer& out) {
            write_mail_list(payload, out, "email", "email");
          })};
}

// A folder that has a name must have its full name too.
ResultPair mailbox_folders(const reply_input& in) {
  payload_bytes folders = in.payload(payload_member::mailbox_folders);
  auto check = make_tree_nodes(std::array<std::string_view, 2>{"name", "full_name"}, "",
                               [](std::string_view, const auto& fields) {
                                 if (fields[0] && !fields[1]) throw_missing_key("full_name", "mailbox_folders");
                               });
  read_whole_tree(folders, check);
  return {Success, written(std::move(folders), [](const payload_bytes& payload, json_writer& out) {
            out.raw("{\"fullNames\":");
            write_mail_list(payload, out, "name", "full_name");
            out.raw(",\"names\":");
            write_mail_list(payload, out, "name", "name");
            out.raw('}');
          })};
}

// A message is listed by its node's name, with its path.
ResultPair mailbox_messages(const reply_input& in) {
  return {Success,
          written(in.payload(payload_member::mailbox_messages), [](const payload_bytes& payload, json_writer& out) {
            out.raw("{\"names\":");
            write_mail_list(payload, out, "path", "");
            out.raw(",\"paths\":");
            write_mail_list(payload, out, "path", "path");
            out.raw('}');
          })};
}

}  // namespace VXGUI::reply_rows
