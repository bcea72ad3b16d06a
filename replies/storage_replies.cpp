#include "replies/storage_replies.h"

namespace VXGUI::reply_rows {

// A flat list: name, value, name, value...; the console pairs them up again.
ResultPair cloud_info(const reply_input& in) {
  return {Success,
          written(in.payload(vx_wire::payload_member::cloud_info), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            json_items items(out);
            out.raw('[');
            vx_wire::read_text_pairs(reader, [&](std::string_view name, std::string_view setting) {
              items.next().utf8_string(name);
              items.next().utf8_string(setting);
            });
            out.raw(']');
          })};
}

ResultPair cloud_bucket_list(const reply_input& in) {
  return {Success, written(in.payload(vx_wire::payload_member::cloud_bucket_list),
                           [](const payload_bytes& payload, json_writer& out) {
                             vx_wire::archive_reader reader = payload.reader();
                             json_items items(out);
                             out.raw('[');
                             vx_wire::read_texts(reader, [&](std::string_view bucket) { items.next().utf8_string(bucket); });
                             out.raw(']');
                           })};
}

ResultPair block_device_storage_added(const reply_input&) {
  return {Completed, tr("Block device storage was added in pool")};
}

ResultPair path_added_in_pool(const reply_input&) {
  return {Completed, tr("The path is added successfully")};
}

ResultPair block_device_deleted(const reply_input&) {
  return {Completed, tr("Block device is deleted")};
}

ResultPair block_device_size_increased(const reply_input& in) {
  return {Completed, arg(tr("Block device size was increased to actual: %1"), in.field())};
}

ResultPair relative_path_refused(const reply_input&) {
  return {Failure, tr("It is not possible to add a folder using a relative path")};
}

ResultPair path_uuid_in_use(const reply_input&) {
  return {Failure, tr("It is not possible to add a folder because the chosen UUID is "
                               "already in use")};
}

ResultPair filesystem_on_block_device(const reply_input& in) {
  return {Failure, arg(tr("Current block device already has a file system: %1"), in.rest())};
}

// Shows the keyword, not the device the server named after it.
ResultPair block_device_signature_exists(const reply_input&) {
  return {Failure, arg(tr("Block device can't be added. It has file system already. %1"), u"VELARION BLOCK DEVICE SIGNATURE EXISTS")};
}

ResultPair block_device_in_pool(const reply_input& in) {
  return {Failure,
          arg(tr("Block device is associated with pool already and has signature: %1"), in.field())};
}

ResultPair unable_to_increase_block_device(const reply_input& in) {
  return {Failure, arg(tr("Unable to increase block device size: %1"), in.field())};
}

ResultPair block_device_cleaning_killed(const reply_input&) {
  return {Success, tr("Cleaning of block device was killed")};
}

ResultPair unable_to_kill_block_device_cleaning(const reply_input&) {
  return {Failure, tr("Unable to kill cleaning of block device")};
}

ResultPair wrong_block_device(const reply_input&) {
  return {Failure, tr("Wrong block device")};
}

ResultPair path_exists_in_pool(const reply_input&) {
  return {Failure, tr("Current path exists in pool already")};
}

ResultPair path_doesnt_exist(const reply_input&) {
  return {Failure, tr("The path doesn't exist at media server")};
}

ResultPair path_not_a_directory(const reply_input&) {
  return {Failure, tr("The path at media server is not a directory")};
}

ResultPair root_path_refused(const reply_input&) {
  return {Failure, tr("Unable to use / as Velarion storage directory")};
}

ResultPair unable_to_delete_block_device(const reply_input&) {
  return {Failure, tr("Unable to delete block device")};
}

ResultPair cloud_unreachable(const reply_input&) {
  return {Failure, tr("Cloud with current parameters is unreachable")};
}

ResultPair wrong_pool_id(const reply_input& in) {
  return {Failure, arg(tr("Wrong pool ID: %1"), in.rest())};
}

ResultPair dynamic_pool_blocked(const reply_input&) {
  return {Failure, tr("Dynamic pool is blocked")};
}

ResultPair dynamic_pool_unavailable(const reply_input&) {
  return {Failure, tr("Dynamic pool unavailable")};
}

}  // namespace VXGUI::reply_rows
