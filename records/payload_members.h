#pragma once
// The payloads of one management exchange: which member a payload keyword
// fills, and what type of archive each member receives. An exchange fills at
// most one member; the others stay empty.

#include <cstddef>

namespace vx_wire {

// One per payload member, in the order the client has always declared them.
enum class payload_member {
  header_labels,
  resource_list,
  restore_parameters,
  backup_parameters,
  catalog,
  crypto_algorithms,
  cloud_bucket_list,
  file_listing,
  entities_desc,
  lsscsi_devices,
  ext_lsscsi_devices,
  mtx_status,
  cloud_info,
  task_log,
  repositories,
  granular_restore_files,
  backup_resources,
  tape_cartridges,
  health_check_results,
  email_users,
  mailbox_folders,
  mailbox_messages,
};
inline constexpr std::size_t payload_member_count = 22;

// The seven archive types a member can receive.
enum class payload_kind {
  tree,        // a property tree of texts
  texts,       // a list of texts
  text,        // one text
  text_pairs,  // a list of pairs of texts
  paths,       // a list of serialized_path records
  devices,     // a list of vx_lsscsi records
  changers,    // a list of vx_ext_lsscsi records
};

constexpr payload_kind kind_of(payload_member member) {
  switch (member) {
    case payload_member::file_listing:
    case payload_member::entities_desc:
    case payload_member::repositories:
    case payload_member::granular_restore_files:
    case payload_member::email_users:
    case payload_member::mailbox_folders:
    case payload_member::mailbox_messages:
      return payload_kind::tree;
    case payload_member::task_log:
    case payload_member::tape_cartridges:
    case payload_member::health_check_results:
      return payload_kind::text;
    case payload_member::cloud_info:
      return payload_kind::text_pairs;
    case payload_member::catalog:
      return payload_kind::paths;
    case payload_member::lsscsi_devices:
      return payload_kind::devices;
    case payload_member::ext_lsscsi_devices:
      return payload_kind::changers;
    default:
      return payload_kind::texts;
  }
}

// The member's name, as messages about its payload spell it.
const char* name_of(payload_member member);

}  // namespace vx_wire
