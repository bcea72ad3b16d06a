/*
 * Turns one server reply, the reply_input with its text and decoded payloads, into the ResultPair
 * rows of the oracle: success with a value, or failure with a translated message. Text-list
 * payloads go through take_text_list. Property trees are walked with tree_child and tree_text
 * inside guard_tree_conversion. The vector and tree payloads handled directly here are emptied as
 * they are read (entries released, popped or cleared), so converted data is not held twice.
 */
#include "tests/oracle/catalogue_replies.h"

#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include <QByteArray>
#include <QDebug>
#include <QObject>
#include <QVariant>

#include "tests/oracle/payload_tree.h"

namespace qt_oracle::reply_rows {

namespace {

// The columns of the file-listing table, six texts per file.
constexpr const char* file_listing_columns[] = {"filename", "owner", "size",
                                                "date",     "time",  "permissions"};

// Builds the map for one granular-restore node, reading each key through tree_text with the
// payload name for its errors; the path is "/" followed by the device and the stored path, so
// device "C" with path "/dir/a.txt" gives "/C/dir/a.txt".
QVariantMap granular_file(const ptree& node) {
  const char* const payload = "granular_restore_files";
  const auto text = [&](const char* key) { return tree_text(node, key, payload); };
  QVariantMap file;
  // The original left the order of the two reads to the compiler; the
  // shipped (GCC) build read "file_path" first, and so must every build of
  // the oracle.
  const QString path = text("file_path");
  file.insert(QStringLiteral("file_path"), QStringLiteral("/") + text("device") + path);
  file.insert(QStringLiteral("id"), text("id"));
  file.insert(QStringLiteral("repository_id"), text("repository_id"));
  file.insert(QStringLiteral("size"), text("size"));
  // The type code "3" becomes "folder" and "2" becomes "file"; any other text, such as "7" or an
  // empty one, is stored unchanged.
  QString type = text("type");
  if (type == QLatin1String("3")) {
    type = QStringLiteral("folder");
  } else if (type == QLatin1String("2")) {
    type = QStringLiteral("file");
  }
  file.insert(QStringLiteral("type"), type);
  file.insert(QStringLiteral("owner"), text("owner"));
  file.insert(QStringLiteral("repository_created_at"), text("repository_created_at"));
  file.insert(QStringLiteral("updated_at"), text("updated_at"));
  file.insert(QStringLiteral("permissions"), text("permissions"));
  return file;
}

}  // namespace

// The whole reply text becomes the single element of a list.
ResultPair ok(const reply_input& in) { return {Success, QVariantList{in.text}}; }

// The first record names the listed directory itself (or "Logical drives").
ResultPair catalogue(const reply_input& in) {
  // The records are taken apart here, so the payload is empty once the row is built.
  std::vector<serialized_path>& records = in.payloads.catalog;
  QStringList paths;
  // The guard keeps size() - 1 from wrapping around for an empty vector; with 0 or 1 records
  // nothing is reserved and the list stays empty.
  if (records.size() > 1) paths.reserve(static_cast<int>(records.size() - 1));
  for (std::size_t i = 1; i < records.size(); ++i) {
    paths.append(decode(records[i].path));
    // Each path's storage is released right after decoding, so the bytes and the decoded text of
    // all records never coexist.
    std::string().swap(records[i].path);
  }
  // Swapping with an empty vector also returns the capacity, which clear() would keep.
  std::vector<serialized_path>().swap(records);
  return {Success, paths};
}

// These rows only pass the named text-list payload through take_text_list.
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
  // The sizes are summed first so the byte array allocates once; pieces are joined with nothing
  // between them, so "{\"a\":" and "1}" give "{\"a\":1}".
  std::vector<std::string>& pieces = in.payloads.backup_parameters;
  std::size_t total = 0;
  for (const std::string& piece : pieces) total += piece.size();
  QByteArray bytes;
  bytes.reserve(static_cast<int>(total));
  for (const std::string& piece : pieces) bytes.append(piece.data(), static_cast<int>(piece.size()));
  std::vector<std::string>().swap(pieces);
  return {Success, bytes};
}

ResultPair file_listing(const reply_input& in) {
  // This debug line is part of the log that the comparison checks, so its text must stay as it is.
  qDebug("VXM2 received data about file listing from server");
  ptree& tree = in.payloads.file_listing;
  unsigned int count = 0;
  QStringList table;
  // An empty tree gives count 0 and an empty table without looking for "Files".
  if (!tree.empty()) {
    guard_tree_conversion([&] {
      ptree& files = tree_child(tree, "Files", "file_listing");
      // Six columns per file: two files make a flat table of twelve texts, in the column order of
      // file_listing_columns.
      table.reserve(6 * static_cast<int>(files.size()));
      // Each file leaves the tree once it is in the table.
      while (!files.empty()) {
        // The reference stays valid only until pop_front below, which is why all six texts are
        // read first.
        const ptree& file = files.front().second;
        ++count;
        for (const char* column : file_listing_columns) {
          table.append(tree_text(file, column, "file_listing"));
        }
        files.pop_front();
      }
    });
  }
  tree.clear();
  return {Success, QVariantList{QVariant(count), QVariant(table)}};
}

// Every top-level child is one file; each is converted and then popped, and the result list has
// one map per child, in order.
ResultPair granular_restore_files(const reply_input& in) {
  ptree& tree = in.payloads.granular_restore_files;
  QVariantList files;
  if (!tree.empty()) {
    files.reserve(static_cast<int>(tree.size()));
    guard_tree_conversion([&] {
      while (!tree.empty()) {
        files.append(granular_file(tree.front().second));
        tree.pop_front();
      }
    });
  }
  tree.clear();
  return {Success, files};
}

ResultPair entities_description(const reply_input& in) {
  qDebug("VXM2 received data about json entities from server");
  ptree& tree = in.payloads.entities_desc;
  std::ostringstream json;
  if (!tree.empty()) {
    // The tree is written as indented JSON; an empty tree writes nothing, so the row's value is
    // decoded from an empty string.
    guard_tree_conversion([&] { boost::property_tree::write_json(json, tree, true); });
  }
  tree.clear();
  return {Success, decode(json.str())};
}

// The reply text is not used; the answer is always the same word.
ResultPair module_supports_archiving(const reply_input&) {
  return {Success, QStringLiteral("Supports")};
}

ResultPair module_lacks_archiving(const reply_input& in) { return {Success, in.text}; }

// Blanks around the number are accepted; anything else reads as client 0.
ResultPair custom_restore_client(const reply_input& in) { return {Success, in.rest().toInt()}; }

ResultPair wrong_resource_type(const reply_input&) {
  return {Failure, QObject::tr("Wrong resource type or alias name for restore parameters.")};
}

ResultPair invalid_extra_module_parameter(const reply_input&) {
  return {Failure, QObject::tr("Invalid extra module parameter.")};
}

// This row and entities_record_unknown fail with the same message.
ResultPair file_list_record_unknown(const reply_input&) {
  return {Failure, QObject::tr("Granular restoration is unavailable for current backup.")};
}

ResultPair entities_record_unknown(const reply_input&) {
  return {Failure, QObject::tr("Granular restoration is unavailable for current backup.")};
}

// Reported as success, with the whole reply text placed into the message.
ResultPair record_unknown(const reply_input& in) {
  return {Success, QObject::tr("Server has no data about file listing: %1").arg(in.text)};
}

// Only the part of the reply after its leading word (in.rest()) is quoted here.
ResultPair no_entities_description(const reply_input& in) {
  return {Failure, QObject::tr("Sending entities failed: %1").arg(in.rest())};
}

ResultPair no_custom_restore_client(const reply_input&) {
  return {Failure, QObject::tr("Couldn't find suitable client for restore")};
}

}  // namespace qt_oracle::reply_rows
