#pragma once
// The reply keywords that announce something after the reply text: a
// serialized payload, or (for the identity reply) the server version.
//
// The reply text is tested against the keywords in wire order; the first
// match wins. "whole" keywords must equal the reply text, all others are
// case-sensitive prefixes of it.

#include <string>
#include <string_view>

#include "records/vxm_payloads.h"
#include "records/wire_texts.h"

namespace vx_channel {

// What the reply text announces.
enum class announcement {
  nothing,         // no further byte is read
  server_version,  // the rest of the reply text is the server version
  payload,         // a length header and an archive follow
};

// Finds the keyword that `reply` matches. For a payload keyword, calls
// `on_member(member)` with the receiving member of `payloads` (one of the
// seven payload types) before returning announcement::payload.
template <class OnMember>
announcement match_payload_keyword(std::string_view reply, vxm_payloads& payloads,
                                   OnMember&& on_member) {
  using namespace vx_wire;
  auto prefix = [&](std::string_view keyword) { return reply.substr(0, keyword.size()) == keyword; };
  auto announce = [&](auto& member) {
    on_member(member);
    return announcement::payload;
  };
  if (reply == send_repositories) return announce(payloads.repositories);
  if (prefix(send_backup_resources)) return announce(payloads.backup_resources);
  if (prefix(send_files_for_granular_restore)) return announce(payloads.granular_restore_files);
  if (prefix(vx_wire::server_version_keyword)) return announcement::server_version;
  if (prefix(look_module_header_labels)) return announce(payloads.header_labels);
  if (prefix(send_server_task_log)) return announce(payloads.task_log);
  if (prefix(send_client_task_log)) return announce(payloads.task_log);
  if (prefix(send_cloud_info)) return announce(payloads.cloud_info);
  if (prefix(look_module_resource_list)) return announce(payloads.resource_list);
  if (prefix(look_module_restore_parameters_list)) return announce(payloads.restore_parameters);
  if (prefix(look_module_backup_parameters_list)) return announce(payloads.backup_parameters);
  if (prefix(look_catalog)) return announce(payloads.catalog);
  if (prefix(look_clients_supported_crypto_algorithms)) return announce(payloads.crypto_algorithms);
  if (prefix(send_file_listing)) return announce(payloads.file_listing);
  if (prefix(send_entities_desc)) return announce(payloads.entities_desc);
  if (prefix(send_list_of_email_users)) return announce(payloads.email_users);
  if (prefix(send_list_of_mailbox_folders)) return announce(payloads.mailbox_folders);
  if (prefix(send_list_of_mailbox_messages)) return announce(payloads.mailbox_messages);
  if (prefix(send_requested_lsscsi)) return announce(payloads.lsscsi_devices);
  if (prefix(send_requested_ext_lsscsi)) return announce(payloads.ext_lsscsi_devices);
  if (prefix(send_requested_mtx_status)) return announce(payloads.mtx_status);
  if (prefix(cloud_bucket_list)) return announce(payloads.cloud_bucket_list);
  if (prefix(tape_cartridges_listed)) return announce(payloads.tape_cartridges);
  if (prefix(send_health_check_results)) return announce(payloads.health_check_results);
  return announcement::nothing;
}

}  // namespace vx_channel
