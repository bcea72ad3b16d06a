/*
 * Turns one payload description from a scenario into the header and body bytes the peer sends
 * after a reply text. body_of checks that the object names exactly one kind and no unknown field.
 * It converts the kind's value through the small readers (array_of, string_of, texts_of,
 * device_of, changer_of, tree_of) and passes the result to archive_text, except raw_body and
 * raw_body_file, which skip that framing. build_payload then adds the header and the optional cut.
 * Every malformed input ends in std::runtime_error.
 */
#include "peer/payload_builder.h"

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/json/serialize.hpp>
#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "channel/payload_framing.h"
#include "peer/body_file.h"
#include "records/serialized_path.h"
#include "records/vx_ext_lsscsi.h"
#include "records/vx_lsscsi.h"

namespace vx_peer {

namespace json = boost::json;
using boost::property_tree::ptree;

namespace {

template <class T>
std::string archive_text(const T& value) {
  // Keeps only the body of the framed value, because build_payload computes the header itself so
  // that raw_header can replace it.
  return vx_channel::frame_payload(value).body;
}

const json::array& array_of(const json::value& value, const char* what) {
  if (!value.is_array()) throw std::runtime_error(std::string("\"") + what + "\" must be an array");
  return value.get_array();
}

std::string string_of(const json::value& value, const char* what) {
  if (!value.is_string()) {
    throw std::runtime_error(std::string("\"") + what + "\" must hold strings");
  }
  return std::string(value.get_string());
}

std::vector<std::string> texts_of(const json::value& value, const char* what) {
  std::vector<std::string> texts;
  for (const json::value& item : array_of(value, what)) texts.push_back(string_of(item, what));
  return texts;
}

vx_lsscsi device_of(const json::value& value) {
  if (!value.is_object()) throw std::runtime_error("a device must be an object");
  const json::object& object = value.get_object();
  auto field = [&](const char* key) {
    const json::value* found = object.if_contains(key);
    // A missing field becomes "-"; a present one must be a string, so {"lun": 0} throws.
    return found == nullptr ? std::string("-") : string_of(*found, key);
  };
  // Unknown keys are refused before any value's type is checked, so a misspelt key is reported
  // even when another field also has a bad type.
  for (const auto& member : object) {
    static const char* const known[] = {"scsi_path", "device_type",    "vendor", "model",
                                        "revision",  "device_path", "sg_device_path", "lun"};
    bool is_known = false;
    for (const char* key : known) is_known = is_known || member.key() == key;
    if (!is_known) throw std::runtime_error("unknown device field \"" + std::string(member.key()) + "\"");
  }
  vx_lsscsi device;
  device.set(field("scsi_path"), field("device_type"), field("vendor"), field("model"),
             field("revision"), field("device_path"), field("sg_device_path"), field("lun"));
  return device;
}

vx_ext_lsscsi changer_of(const json::value& value) {
  if (!value.is_object()) throw std::runtime_error("a changer must be an object");
  const json::object& object = value.get_object();
  for (const auto& member : object) {
    if (member.key() != "medium" && member.key() != "drives") {
      throw std::runtime_error("unknown changer field \"" + std::string(member.key()) + "\"");
    }
  }
  vx_ext_lsscsi changer;
  // Without "medium" the changer's medium stays as vx_ext_lsscsi constructs it; an empty "drives"
  // object adds no drive.
  if (const json::value* medium = object.if_contains("medium")) changer.Get_medium() = device_of(*medium);
  if (const json::value* drives = object.if_contains("drives")) {
    if (!drives->is_object()) throw std::runtime_error("\"drives\" must be an object");
    for (const auto& drive : drives->get_object()) {
      changer.Get_drives()[std::string(drive.key())] = device_of(drive.value());
    }
  }
  return changer;
}

// Converts recursively: {"a": [1, "x"], "b": null} gives a root with child "a", which holds two
// unnamed children valued "1" and "x", and child "b" with an empty value.
ptree tree_of(const json::value& value) {
  ptree node;
  if (value.is_object()) {
    for (const auto& member : value.get_object()) {
      node.push_back({std::string(member.key()), tree_of(member.value())});
    }
  } else if (value.is_array()) {
    for (const json::value& item : value.get_array()) node.push_back({"", tree_of(item)});
  } else if (value.is_string()) {
    node.put_value(std::string(value.get_string()));
  } else if (!value.is_null()) {
    // Numbers and booleans keep their JSON spelling, so 7 becomes the value "7" and true becomes
    // "true"; null leaves the value empty.
    node.put_value(json::serialize(value));
  }
  return node;
}

std::string body_of(const json::object& description) {
  const char* const kinds[] = {"texts", "text",      "text_pairs", "catalog",      "lsscsi",
                               "ext_lsscsi", "tree", "tree_info", "raw_body", "raw_body_file"};
  const char* kind = nullptr;
  // Every kind present is counted, so {"text": "a", "raw_body": "b"} fails rather than one of them
  // being used.
  for (const char* candidate : kinds) {
    if (description.contains(candidate)) {
      if (kind != nullptr) throw std::runtime_error("a payload has exactly one kind");
      kind = candidate;
    }
  }
  for (const auto& member : description) {
    bool is_known = member.key() == "raw_header" || member.key() == "cut_body_at";
    for (const char* candidate : kinds) is_known = is_known || member.key() == candidate;
    if (!is_known) throw std::runtime_error("unknown field \"" + std::string(member.key()) + "\"");
  }
  // Checked after the unknown-field pass, so {"txt": "a"} reports the unknown field "txt" rather
  // than the missing kind.
  if (kind == nullptr) {
    throw std::runtime_error(
        "a payload needs one of texts, text, text_pairs, catalog, lsscsi, ext_lsscsi, tree, "
        "tree_info, raw_body, raw_body_file");
  }
  const json::value& value = description.at(kind);
  const std::string name = kind;
  if (name == "texts") return archive_text(texts_of(value, kind));
  if (name == "text") return archive_text(string_of(value, kind));
  // raw_body and raw_body_file bypass archive_text, so their bytes go out exactly as given; both
  // are produced when the scenario is parsed, not when a request arrives.
  if (name == "raw_body") return string_of(value, kind);
  if (name == "raw_body_file") return read_body_file(string_of(value, kind));
  if (name == "text_pairs") {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const json::value& item : array_of(value, kind)) {
      const auto texts = texts_of(item, kind);
      // Each item must be an array of exactly two strings: ["k", "v"] gives the pair (k, v), while
      // ["k"] or ["k", "v", "w"] throws.
      if (texts.size() != 2) throw std::runtime_error("\"text_pairs\" items are [key, value]");
      pairs.emplace_back(texts[0], texts[1]);
    }
    return archive_text(pairs);
  }
  if (name == "catalog") {
    std::vector<serialized_path> paths;
    for (const std::string& text : texts_of(value, kind)) paths.push_back(serialized_path{text, 0});
    return archive_text(paths);
  }
  if (name == "lsscsi") {
    std::vector<vx_lsscsi> devices;
    for (const json::value& item : array_of(value, kind)) devices.push_back(device_of(item));
    return archive_text(devices);
  }
  if (name == "ext_lsscsi") {
    std::vector<vx_ext_lsscsi> changers;
    for (const json::value& item : array_of(value, kind)) changers.push_back(changer_of(item));
    return archive_text(changers);
  }
  if (name == "tree") return archive_text(tree_of(value));
  // tree_info
  std::istringstream info(string_of(value, kind));
  ptree tree;
  boost::property_tree::read_info(info, tree);
  return archive_text(tree);
}

}  // namespace

payload_bytes build_payload(const json::object& description) {
  payload_bytes bytes;
  bytes.body = body_of(description);
  if (const json::value* header = description.if_contains("raw_header")) {
    bytes.header = string_of(*header, "raw_header");
  } else {
    // The header announces the whole body even when cut_body_at later shortens what is sent, so
    // the client waits for more bytes than arrive.
    bytes.header = vx_channel::frame_header(bytes.body.size());
  }
  if (const json::value* cut = description.if_contains("cut_body_at")) {
    // Only a non-negative value that fits int64 passes; 1.5, -1 and larger integers are refused. A
    // cut beyond the body sends it whole, and the session still closes afterwards.
    if (!cut->is_int64() || cut->get_int64() < 0) {
      throw std::runtime_error("\"cut_body_at\" must be a non-negative integer");
    }
    bytes.cut_body_at = static_cast<std::size_t>(cut->get_int64());
  }
  return bytes;
}

}  // namespace vx_peer
