#pragma once
// Server, authentication, reporting and mail replies.
// The rows that read the reply, the request or a payload (the contract is
// beside the dispatch order); the rows of fixed messages are in the order
// itself.

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI::reply_rows {

ResultPair client_alive_timeout(const reply_input& in);
ResultPair ldap_groups(const reply_input& in);
ResultPair server_identity(const reply_input& in);
ResultPair internal_server_error(const reply_input& in);
ResultPair database_not_open(const reply_input& in);
ResultPair ldap_server_not_open(const reply_input& in);
ResultPair ldap_auth_wrong(const reply_input& in);
ResultPair report_action_failure(const reply_input& in);
ResultPair cef_reporting_info(const reply_input& in);
ResultPair cef_reporting_failure(const reply_input& in);
ResultPair health_check_results(const reply_input& in);
// The addresses of the nodes that have one, as a list of texts.
ResultPair email_users(const reply_input& in);
// Map "names"/"fullNames" to lists of texts. payload_defect when a named
// folder lacks its full name.
ResultPair mailbox_folders(const reply_input& in);
// Map "names"/"paths" to lists of texts: node keys and their paths.
ResultPair mailbox_messages(const reply_input& in);

}  // namespace VXGUI::reply_rows
