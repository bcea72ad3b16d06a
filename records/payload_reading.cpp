/*
 * Implements the non-template payload readers: reading one device record's eight texts and reading
 * them again from a saved offset, checking a whole body of one payload kind by walking it with
 * visitors that keep nothing, the empty archive each kind reads as, and member names.
 * validate_payload builds its own archive_reader, so a body is checked before anything keeps views
 * into it.
 */
#include "records/payload_reading.h"

namespace vx_wire {

namespace {

// Reads the eight texts from the reader's current position in field order; both read_device and
// device_texts_at rely on this one order.
device_texts read_texts_of_device(archive_reader& in) {
  device_texts device;
  for (std::string_view& text : device.texts) text = in.text();
  return device;
}

// Reads every element and keeps nothing.
struct ignoring_tree {
  void children(std::size_t) {}
  void enter(std::string_view) {}
  void leave(std::string_view) {}
};
struct ignoring_changers {
  void medium(const device_texts&) {}
  void drive(std::string_view, const device_texts&, std::size_t) {}
  void end_of_changer() {}
};

}  // namespace

device_texts read_device(archive_reader& in, std::size_t* offset) {
  // Set first, so a record left as constructed reports no_offset rather than a stale value.
  if (offset != nullptr) *offset = no_offset;
  if (!in.object(archive_class::device)) return device_texts();
  // Taken after the object header, so device_texts_at starts straight at the texts.
  if (offset != nullptr) *offset = in.offset();
  return read_texts_of_device(in);
}

device_texts device_texts_at(const archive_reader& in, std::size_t offset) {
  if (offset == no_offset) return device_texts();
  // A copy, so the caller's reader keeps its position.
  archive_reader again = in.at(offset);
  return read_texts_of_device(again);
}

void validate_payload(payload_kind kind, std::string_view body) {
  archive_reader in(body);
  const auto ignore = [](auto&&...) {};
  switch (kind) {
    case payload_kind::tree: {
      ignoring_tree visitor;
      read_tree(in, visitor);
      break;
    }
    case payload_kind::texts:
      read_texts(in, ignore);
      break;
    // One text takes no object header.
    case payload_kind::text:
      (void)in.text();
      break;
    case payload_kind::text_pairs:
      read_text_pairs(in, ignore);
      break;
    case payload_kind::paths:
      read_paths(in, ignore);
      break;
    case payload_kind::devices:
      read_devices(in, ignore);
      break;
    case payload_kind::changers: {
      ignoring_changers visitor;
      read_changers(in, visitor);
      break;
    }
  }
  // Trailing bytes other than white space make an otherwise valid body fail.
  in.expect_end();
}

// Each string declares library version 19, which the reader accepts because it does not exceed
// library_version_limit.
std::string_view empty_archive(payload_kind kind) {
  switch (kind) {
    case payload_kind::tree:
      return "22 serialization::archive 19 0 0 0 0 0 \n";
    case payload_kind::text:
      return "22 serialization::archive 19 0 \n";
    default:
      return "22 serialization::archive 19 0 0 0 0\n";
  }
}

const char* name_of(payload_member member) {
  static const char* const names[payload_member_count] = {
      "header_labels",  "resource_list",      "restore_parameters",   "backup_parameters",
      "catalog",        "crypto_algorithms",  "cloud_bucket_list",    "file_listing",
      "entities_desc",  "lsscsi_devices",     "ext_lsscsi_devices",   "mtx_status",
      "cloud_info",     "task_log",           "repositories",         "granular_restore_files",
      "backup_resources", "tape_cartridges",  "health_check_results", "email_users",
      "mailbox_folders", "mailbox_messages"};
  // The array must list names in the enum's order, because the member's value is the index.
  return names[static_cast<std::size_t>(member)];
}

}  // namespace vx_wire
