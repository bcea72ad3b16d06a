#pragma once
// Server, authentication, reporting and mail replies.
//
// Row builders: each turns the input of a reply that its keyword test matched
// into the result pair. Rows that read a payload consume it. They throw only
// payload_defect, for a payload that lacks what they read.

#include "tests/oracle/extraction.h"
#include "tests/oracle/server_reply.h"

namespace qt_oracle::reply_rows {

ResultPair client_alive_timeout(const reply_input& in);
ResultPair ldap_test_ok(const reply_input& in);
ResultPair ldap_auth_ok(const reply_input& in);
ResultPair ldap_groups(const reply_input& in);
ResultPair server_identity(const reply_input& in);
ResultPair request_timed_out(const reply_input& in);
ResultPair internal_server_error(const reply_input& in);
ResultPair database_not_open(const reply_input& in);
ResultPair ldap_server_not_open(const reply_input& in);
ResultPair ldap_auth_wrong(const reply_input& in);
ResultPair auth_wrong(const reply_input& in);
ResultPair database_request_failed(const reply_input& in);
ResultPair no_secret_storage_connection(const reply_input& in);
ResultPair secret_storage_empty(const reply_input& in);
ResultPair report_action_done(const reply_input& in);
ResultPair report_action_failure(const reply_input& in);
ResultPair cef_reporting_done(const reply_input& in);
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

}  // namespace qt_oracle::reply_rows
