/*
 * Turns storage pool, block device and cloud replies into result pairs. Payload replies are read
 * through an archive reader and rewritten as JSON arrays of texts. The other replies become a
 * translated message that carries either the reply's field or the rest of the reply. The size
 * increase is reported as Completed, and the other messages as Failure.
 */
#include "replies/storage_replies.h"

namespace VXGUI::reply_rows {

// A flat list: name, value, name, value...; the console pairs them up again.
ResultPair cloud_info(const reply_input& in) {
  return {Success,
          written(in.payload(vx_wire::payload_member::cloud_info), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            json_items items(out);
            out.raw('[');
            // read_text_pairs hands over each name together with its setting, and both go into the
            // same array, so an empty payload gives [] and every setting directly follows its
            // name.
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
                             // Each bucket name becomes one text item in reading order, so an
                             // empty payload writes [].
                             vx_wire::read_texts(reader, [&](std::string_view bucket) { items.next().utf8_string(bucket); });
                             out.raw(']');
                           })};
}

ResultPair block_device_size_increased(const reply_input& in) {
  // Completed rather than Success or Failure: the increase has happened, and the reply's field
  // carries the size it reached.
  return {Completed, arg(tr("Block device size was increased to actual: %1"), in.field())};
}

ResultPair filesystem_on_block_device(const reply_input& in) {
  return {Failure, arg(tr("Current block device already has a file system: %1"), in.rest())};
}

// Shows the keyword, not the device the server named after it.

ResultPair block_device_in_pool(const reply_input& in) {
  return {Failure,
          arg(tr("Block device is associated with pool already and has signature: %1"), in.field())};
}

ResultPair unable_to_increase_block_device(const reply_input& in) {
  return {Failure, arg(tr("Unable to increase block device size: %1"), in.field())};
}

ResultPair wrong_pool_id(const reply_input& in) {
  return {Failure, arg(tr("Wrong pool ID: %1"), in.rest())};
}

}  // namespace VXGUI::reply_rows
