#pragma once
// The reply keywords that announce something after the reply text: a
// serialized payload, or (for the identity reply) the server version.
//
// The reply text is tested against the keywords in wire order; the first
// match wins. "whole" keywords must equal the reply text, all others are
// case-sensitive prefixes of it.

#include <string>
#include <string_view>

#include "records/payload_members.h"
#include "records/wire_texts.h"

namespace vx_channel {

// What the reply text announces.
enum class announcement {
  nothing,         // no further byte is read
  server_version,  // the rest of the reply text is the server version
  payload,         // a length header and an archive follow
};

struct reply_announcement {
  announcement what = announcement::nothing;
  vx_wire::payload_member member{};  // the member that receives the payload
};

// Finds the keyword that `reply` matches.
inline reply_announcement match_payload_keyword(std::string_view reply) {
  using namespace vx_wire;
  using member = payload_member;
  auto prefix = [&](std::string_view keyword) { return reply.substr(0, keyword.size()) == keyword; };
  auto payload = [](member m) { return reply_announcement{announcement::payload, m}; };
  if (reply == send_repositories) return payload(member::repositories);
  if (prefix(send_backup_resources)) return payload(member::backup_resources);
  if (prefix(send_files_for_granular_restore)) return payload(member::granular_restore_files);
  if (prefix(server_version_keyword)) return {announcement::server_version};
  if (prefix(look_module_header_labels)) return payload(member::header_labels);
  if (prefix(send_server_task_log)) return payload(member::task_log);
  if (prefix(send_client_task_log)) return payload(member::task_log);
  if (prefix(send_cloud_info)) return payload(member::cloud_info);
  if (prefix(look_module_resource_list)) return payload(member::resource_list);
  if (prefix(look_module_restore_parameters_list)) return payload(member::restore_parameters);
  if (prefix(look_module_backup_parameters_list)) return payload(member::backup_parameters);
  if (prefix(look_catalog)) return payload(member::catalog);
  if (prefix(look_clients_supported_crypto_algorithms)) return payload(member::crypto_algorithms);
  if (prefix(send_file_listing)) return payload(member::file_listing);
  if (prefix(send_entities_desc)) return payload(member::entities_desc);
  if (prefix(send_list_of_email_users)) return payload(member::email_users);
  if (prefix(send_list_of_mailbox_folders)) return payload(member::mailbox_folders);
  if (prefix(send_list_of_mailbox_messages)) return payload(member::mailbox_messages);
  if (prefix(send_requested_lsscsi)) return payload(member::lsscsi_devices);
  if (prefix(send_requested_ext_lsscsi)) return payload(member::ext_lsscsi_devices);
  if (prefix(send_requested_mtx_status)) return payload(member::mtx_status);
  if (prefix(cloud_bucket_list)) return payload(member::cloud_bucket_list);
  if (prefix(tape_cartridges_listed)) return payload(member::tape_cartridges);
  if (prefix(send_health_check_results)) return payload(member::health_check_results);
  return {};
}

}  // namespace vx_channel
