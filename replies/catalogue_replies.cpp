#include "replies/catalogue_replies.h"

#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include "diagnostics/message_log.h"
#include "replies/payload_tree.h"

namespace VXGUI::reply_rows {

namespace {

// The columns of the file-listing table, six texts per file.
constexpr const char* file_listing_columns[] = {"filename", "owner", "size",
                                                "date",     "time",  "permissions"};

// Keys are read in this order, so a node that lacks several is reported by
// the first of them ("file_path" before "device", as the console read them).
value_map granular_file(const ptree& node) {
  const char* const payload = "granular_restore_files";
  const auto read = [&](const char* key) { return tree_text(node, key, payload); };
  value_map file;
  const text path = read("file_path");
  file[u"file_path"] = u"/" + read("device") + path;
  file[u"id"] = read("id");
  file[u"repository_id"] = read("repository_id");
  file[u"size"] = read("size");
  text type = read("type");
  if (type == u"3") {
    type = u"folder";
  } else if (type == u"2") {
    type = u"file";
  }
  file[u"type"] = std::move(type);
  file[u"owner"] = read("owner");
  file[u"repository_created_at"] = read("repository_created_at");
  file[u"updated_at"] = read("updated_at");
  file[u"permissions"] = read("permissions");
  return file;
}

}  // namespace

ResultPair ok(const reply_input& in) { return {Success, value_list{value(in.whole)}}; }

// The first record names the listed directory itself (or "Logical drives").
ResultPair catalogue(const reply_input& in) {
  std::vector<serialized_path>& records = in.payloads.catalog;
  text_list paths;
  if (records.size() > 1) paths.reserve(records.size() - 1);
  for (std::size_t i = 1; i < records.size(); ++i) {
    paths.push_back(decode(records[i].path));
    std::string().swap(records[i].path);
  }
  std::vector<serialized_path>().swap(records);
  return {Success, std::move(paths)};
}

ResultPair crypto_algorithms(const reply_input& in) {
  return {Success, take_text_list(in.payloads.crypto_algorithms)};
}

ResultPair header_labels(const reply_input& in) {
  return {Success, take_text_list(in.payloads.header_labels)};
}

ResultPair resource_list(const reply_input& in) {
  return {Success, take_text_list(in.payloads.resource_list)};
}

ResultPair restore_parameters(const reply_input& in) {
  return {Success, take_text_list(in.payloads.restore_parameters)};
}

ResultPair backup_resources(const reply_input& in) {
  return {Success, take_text_list(in.payloads.backup_resources)};
}

// The parameter texts are pieces of one document; the console glues them.
ResultPair backup_parameters(const reply_input& in) {
  std::vector<std::string>& pieces = in.payloads.backup_parameters;
  std::size_t total = 0;
  for (const std::string& piece : pieces) total += piece.size();
  byte_string bytes;
  bytes.bytes.reserve(total);
  for (const std::string& piece : pieces) bytes.bytes += piece;
  std::vector<std::string>().swap(pieces);
  return {Success, std::move(bytes)};
}

ResultPair file_listing(const reply_input& in) {
  vx_diagnostics::debug(u"VXM2 received data about file listing from server");
  ptree& tree = in.payloads.file_listing;
  unsigned int count = 0;
  text_list table;
  if (!tree.empty()) {
    guard_tree_conversion([&] {
      ptree& files = tree_child(tree, "Files", "file_listing");
      table.reserve(6 * files.size());
      // Each file leaves the tree once it is in the table.
      while (!files.empty()) {
        const ptree& file = files.front().second;
        ++count;
        for (const char* column : file_listing_columns) {
          table.push_back(tree_text(file, column, "file_listing"));
        }
        files.pop_front();
      }
    });
  }
  tree.clear();
  return {Success, value_list{value(count), value(std::move(table))}};
}

ResultPair granular_restore_files(const reply_input& in) {
  ptree& tree = in.payloads.granular_restore_files;
  value_list files;
  if (!tree.empty()) {
    files.reserve(tree.size());
    guard_tree_conversion([&] {
      while (!tree.empty()) {
        files.emplace_back(granular_file(tree.front().second));
        tree.pop_front();
      }
    });
  }
  tree.clear();
  return {Success, std::move(files)};
}

ResultPair entities_description(const reply_input& in) {
  vx_diagnostics::debug(u"VXM2 received data about json entities from server");
  ptree& tree = in.payloads.entities_desc;
  std::ostringstream json;
  if (!tree.empty()) {
    guard_tree_conversion([&] { boost::property_tree::write_json(json, tree, true); });
  }
  tree.clear();
  return {Success, decode(json.str())};
}

ResultPair module_supports_archiving(const reply_input&) {
  return {Success, text(u"Supports")};
}

ResultPair module_lacks_archiving(const reply_input& in) { return {Success, in.whole}; }

// Blanks around the number are accepted; anything else reads as client 0.
ResultPair custom_restore_client(const reply_input& in) {
  return {Success, vx_values::parse_int(in.rest()).value_or(0)};
}

ResultPair wrong_resource_type(const reply_input&) {
  return {Failure, tr("Wrong resource type or alias name for restore parameters.")};
}

ResultPair invalid_extra_module_parameter(const reply_input&) {
  return {Failure, tr("Invalid extra module parameter.")};
}

ResultPair file_list_record_unknown(const reply_input&) {
  return {Failure, tr("Granular restoration is unavailable for current backup.")};
}

ResultPair entities_record_unknown(const reply_input&) {
  return {Failure, tr("Granular restoration is unavailable for current backup.")};
}

ResultPair record_unknown(const reply_input& in) {
  return {Success, arg(tr("Server has no data about file listing: %1"), in.whole)};
}

ResultPair no_entities_description(const reply_input& in) {
  return {Failure, arg(tr("Sending entities failed: %1"), in.rest())};
}

ResultPair no_custom_restore_client(const reply_input&) {
  return {Failure, tr("Couldn't find suitable client for restore")};
}

}  // namespace VXGUI::reply_rows
