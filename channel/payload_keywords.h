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

namespace vx_channel {

inline constexpr std::string_view server_version_keyword = "I am Velarion server: ";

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
  auto prefix = [&](std::string_view keyword) { return reply.substr(0, keyword.size()) == keyword; };
  auto announce = [&](auto& member) {
    on_member(member);
    return announcement::payload;
  };
  if (reply == "SEND REPOSITORIES") return announce(payloads.repositories);
  if (prefix("SEND BACKUP RESOURCES")) return announce(payloads.backup_resources);
  if (prefix("SEND FILES FOR GRANULAR RESTORE")) return announce(payloads.granular_restore_files);
  if (prefix(server_version_keyword)) return announcement::server_version;
  if (prefix("LOOK MODULE HEADER LABELS")) return announce(payloads.header_labels);
  if (prefix("SEND SERVER TASK LOG")) return announce(payloads.task_log);
  if (prefix("SEND CLIENT TASK LOG")) return announce(payloads.task_log);
  if (prefix("SEND CLOUND INFO")) return announce(payloads.cloud_info);
  if (prefix("LOOK MODULE RESOURCE LIST")) return announce(payloads.resource_list);
  if (prefix("LOOK MODULE RESTORE PARAMETERS LIST")) return announce(payloads.restore_parameters);
  if (prefix("LOOK MODULE BACKUP PARAMETERS LIST")) return announce(payloads.backup_parameters);
  if (prefix("LOOK CATALOG")) return announce(payloads.catalog);
  if (prefix("LOOK CLIENTS SUPPORTED CRYPTO ALGORITHMS")) return announce(payloads.crypto_algorithms);
  if (prefix("SEND FILE LISTING")) return announce(payloads.file_listing);
  if (prefix("SEND ENTITIES DESC")) return announce(payloads.entities_desc);
  if (prefix("SEND LIST OF EMAIL USERS")) return announce(payloads.email_users);
  if (prefix("SEND LIST OF MAILBOX FOLDERS")) return announce(payloads.mailbox_folders);
  if (prefix("SEND LIST OF MAILBOX MESSAGES")) return announce(payloads.mailbox_messages);
  if (prefix("SEND REQUESTED LSSCSI")) return announce(payloads.lsscsi_devices);
  if (prefix("SEND REQUESTED EXT LSSCSI")) return announce(payloads.ext_lsscsi_devices);
  if (prefix("SEND REQUESTED MTX STATUS")) return announce(payloads.mtx_status);
  if (prefix("CLOUD BACKET LIST")) return announce(payloads.cloud_bucket_list);
  if (prefix("SERVER MSG GET LIST TAPE CARTRIDGES SUCCEEDED:")) return announce(payloads.tape_cartridges);
  if (prefix("SEND HEALTH CHECK RESULTS")) return announce(payloads.health_check_results);
  return announcement::nothing;
}

}  // namespace vx_channel
