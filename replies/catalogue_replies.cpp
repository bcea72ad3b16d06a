#include "replies/catalogue_replies.h"

#include <array>
#include <optional>
#include <string_view>

#include "diagnostics/message_log.h"
#include "replies/entities_json.h"
#include "replies/payload_document.h"

namespace VXGUI::reply_rows {

namespace {

using vx_wire::payload_member;

// The columns of the file-listing table, six texts per file.
constexpr std::array<std::string_view, 6> file_listing_columns = {"filename", "owner", "size",
                                                                  "date",     "time",  "permissions"};

// The keys of a granular restore node in the order they are read, so that a
// node lacking several is reported by the first of them ("file_path" before
// "device", as the console read them).
enum granular_key { file_path, device, id, repository_id, size, type, owner, created, updated, permissions };
constexpr std::array<std::string_view, 10> granular_keys = {
    "file_path", "device", "id", "repository_id", "size", "type", "owner", "repository_created_at", "updated_at",
    "permissions"};

// A list of texts, written as it is read.
ResultPair text_list_of(const reply_input& in, payload_member member) {
  return {Success, written(in.payload(member), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            json_items items(out);
            out.raw('[');
            vx_wire::read_texts(reader, [&](std::string_view text) { items.next().utf8_string(text); });
            out.raw(']');
          })};
}

// Checks every file of a listing for its six columns and counts them.
unsigned int checked_file_count(const payload_bytes& payload) {
  unsigned int count = 0;
  auto files = make_tree_nodes(file_listing_columns, "Files", [&](std::string_view, const auto& columns) {
    ++count;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!columns[i]) throw_missing_key(file_listing_columns[i].data(), "file_listing");
    }
  });
  read_whole_tree(payload, files);
  if (files.root_has_children() && !files.container_found()) throw_missing_key("Files", "file_listing");
  return files.root_has_children() ? count : 0;
}

void check_granular_node(const std::array<std::optional<std::string_view>, granular_keys.size()>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i]) throw_missing_key(granular_keys[i].data(), "granular_restore_files");
  }
}

// The file type as the console names it: 3 a folder, 2 a file, anything else
// as it is.
void write_granular_type(json_writer& out, std::string_view type) {
  const std::string_view number = type.substr(type.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
  if (number == "3") return out.utf8_string("folder");
  if (number == "2") return out.utf8_string("file");
  out.utf8_string(type);
}

// One node as a map, its keys in the order the document prints them.
void write_granular_node(json_writer& out, const std::array<std::optional<std::string_view>, granular_keys.size()>& f) {
  const auto member = [&](std::string_view key) -> json_writer& {
    out.utf8_string(key);
    out.raw(':');
    return out;
  };
  out.raw('{');
  member("file_path").raw("\"/");
  out.utf8_content(*f[device]);
  out.utf8_content(*f[file_path]);
  out.raw("\",");
  member("id").utf8_string(*f[id]);
  out.raw(',');
  member("owner").utf8_string(*f[owner]);
  out.raw(',');
  member("permissions").utf8_string(*f[permissions]);
  out.raw(',');
  member("repository_created_at").utf8_string(*f[created]);
  out.raw(',');
  member("repository_id").utf8_string(*f[repository_id]);
  out.raw(',');
  member("size").utf8_string(*f[size]);
  out.raw(',');
  write_granular_type(member("type"), *f[type]);
  out.raw(',');
  member("updated_at").utf8_string(*f[updated]);
  out.raw('}');
}

}  // namespace

ResultPair ok(const reply_input& in) { return {Success, value_list{value(in.whole)}}; }

// The first record names the listed directory itself (or "Logical drives").
ResultPair catalogue(const reply_input& in) {
  return {Success, written(in.payload(payload_member::catalog), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            json_items items(out);
            bool first = true;
            out.raw('[');
            vx_wire::read_paths(reader, [&](std::string_view path) {
              if (!first) items.next().utf8_string(path);
              first = false;
            });
            out.raw(']');
          })};
}

ResultPair crypto_algorithms(const reply_input& in) { return text_list_of(in, payload_member::crypto_algorithms); }

ResultPair header_labels(const reply_input& in) { return text_list_of(in, payload_member::header_labels); }

ResultPair resource_list(const reply_input& in) { return text_list_of(in, payload_member::resource_list); }

ResultPair restore_parameters(const reply_input& in) { return text_list_of(in, payload_member::restore_parameters); }

ResultPair backup_resources(const reply_input& in) { return text_list_of(in, payload_member::backup_resources); }

// The parameter texts are pieces of one document; the console glued them
// and printed the bytes up to the first NUL, or null for none.
ResultPair backup_parameters(const reply_input& in) {
  return {Success,
          written(in.payload(payload_member::backup_parameters), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            json_writer::string_in_pieces document(out);
            bool cut = false;
            vx_wire::read_texts(reader, [&](std::string_view piece) {
              if (cut) return;
              const std::size_t nul = piece.find('\0');
              cut = nul != std::string_view::npos;
              document.append(piece.substr(0, nul));
            });
            document.finish("null");
          })};
}

ResultPair file_listing(const reply_input& in) {
  in.trace.debug(u"VXM2 received data about file listing from server");
  payload_bytes listing = in.payload(payload_member::file_listing);
  const unsigned int count = checked_file_count(listing);
  return {Success, written(std::move(listing), [count](const payload_bytes& payload, json_writer& out) {
            out.raw('[');
            out.unsigned_number(count);
            out.raw(",[");
            json_items items(out);
            auto files = make_tree_nodes(file_listing_columns, "Files", [&](std::string_view, const auto& columns) {
              for (const auto& column : columns) items.next().utf8_string(*column);
            });
            if (count > 0) read_whole_tree(payload, files);
            out.raw("]]");
          })};
}

ResultPair granular_restore_files(const reply_input& in) {
  payload_bytes files = in.payload(payload_member::granular_restore_files);
  auto check = make_tree_nodes(granular_keys, "", [](std::string_view, const auto& fields) { check_granular_node(fields); });
  read_whole_tree(files, check);
  return {Success, written(std::move(files), [](const payload_bytes& payload, json_writer& out) {
            json_items items(out);
            out.raw('[');
            auto nodes = make_tree_nodes(granular_keys, "", [&](std::string_view, const auto& fields) {
              write_granular_node(items.next(), fields);
            });
            read_whole_tree(payload, nodes);
            out.raw(']');
          })};
}

ResultPair entities_description(const reply_input& in) {
  in.trace.debug(u"VXM2 received data about json entities from server");
  return {Success, entities_json(in.payload(payload_member::entities_desc), in.trace)};
}

ResultPair module_lacks_archiving(const reply_input& in) { return {Success, in.whole}; }

// Blanks around the number are accepted; anything else reads as client 0.
ResultPair custom_restore_client(const reply_input& in) {
  return {Success, vx_values::parse_int(in.rest()).value_or(0)};
}

ResultPair record_unknown(const reply_input& in) {
  return {Success, arg(tr("Server has no data about file listing: %1"), in.whole)};
}

ResultPair no_entities_description(const reply_input& in) {
  return {Failure, arg(tr("Sending entities failed: %1"), in.rest())};
}

}  // namespace VXGUI::reply_rows
