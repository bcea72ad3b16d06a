// Stages of a large payload, measured apart from the tool so that the end to
// end run of vx_command can be compared with the two stages that a client
// built the usual way goes through on the same bytes:
//   payload_bench generate <kind> <count> <file>   write the archive body
//   payload_bench keyword <kind>                   the reply keyword of the kind
//   payload_bench decode <kind> <file>             Boost's text_iarchive alone
//   payload_bench document <kind> <file>           the result document alone
// Kinds: catalog, file_listing, granular, entities, devices, changers,
// task_log, mailbox, module_list. Timings go to standard output in seconds;
// only the measured stage is inside the clock.
//
// The archives are written element by element as Boost's text_oarchive
// writes them (checked against it on a sample of the same data before every
// generation), so that a body of hundreds of megabytes never has to exist as
// values. The document stage writes, with the tool's compact JSON writer, the
// value that the tool's document holds (read back from that document), and
// checks that it is the same document: both stages do the work of the same
// result.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "channel/payload_framing.h"
#include "cli/jsoncomposing.h"
#include "diagnostics/message_log.h"
#include "records/payload_body.h"
#include "replies/reply_interpretation.h"
#include "values/compact_json.h"
#include "values/text.h"

namespace {

using boost::property_tree::ptree;
using seconds = std::chrono::duration<double>;
using vx_wire::payload_member;

// Reads the whole file in binary mode, so the archive's bytes, including its closing line end,
// come back unchanged. If the file cannot be opened, it throws a runtime_error that names the
// path, and main turns that into exit code 1.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot be opened");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The tokens of a text archive as Boost's text_oarchive writes them: the
// header, then each number or text after one blank, a text as its length, a
// blank and its bytes; a line end at the close.
class archive_writer {
 public:
  // The header goes out as soon as the writer is built, and the closing line end goes out when it
  // is destroyed. The stream holds a complete archive only after the writer leaves scope; in each
  // write function that happens when the function returns.
  explicit archive_writer(std::ostream& out) : out_(out) { out_ << "22 serialization::archive 19"; }
  ~archive_writer() { out_ << '\n'; }
  // Every token is preceded by exactly one blank, which is why no token ever ends with a
  // separator.
  archive_writer& number(std::size_t n) {
    out_ << ' ' << n;
    return *this;
  }
  // Writes the length in decimal, a blank, then the raw bytes. For example, "ab" gives " 2 ab",
  // and an empty string gives " 0 " with nothing after the last blank.
  archive_writer& text(const std::string& s) {
    out_ << ' ' << s.size() << ' ' << s;
    return *this;
  }
  // Class information (not tracked, version 0), the first time a type occurs.
  archive_writer& class_info(bool& written) {
    // The flag belongs to the caller, one per type. For three elements, the two zeros appear once,
    // before the first element, and never again.
    if (!written) number(0).number(0);
    written = true;
    return *this;
  }
  // A collection's count and item version.
  archive_writer& count(std::size_t n) { return number(n).number(0); }

 private:
  // Held by reference, so the stream must outlive the writer.
  std::ostream& out_;
};

// One kind of payload: its member, how to write `count` elements of it, and
// the same elements as a value for Boost's writer (used on small counts).
struct kind {
  // The name that main and kind_named match against the command line.
  const char* name;
  payload_member member;
  // Streams `count` elements straight to the output without building them as values, so very large
  // bodies never sit in memory as objects.
  std::function<void(std::ostream&, std::size_t)> write;
  // Builds real values and passes them through the framing. generate compares its bytes with those
  // of `write` on small counts.
  std::function<std::string(std::size_t)> boost_archive;
};

std::string n(std::size_t i) { return std::to_string(i); }

template <class T>
std::string boost_written(const T& value) {
  // Takes only the body of the framed payload, which is the archive text the comparison in
  // generate expects.
  return vx_channel::frame_payload(value).body;
}

// --- the kinds, each as the server would describe the data ---

std::string catalogue_path(std::size_t i) {
  // Element 0 is the root path, and the rest are spread over 1000 client folders. For example, i =
  // 1234 gives client-234/file-1234.bin.
  return i == 0 ? "/data/projects" : "/data/projects/client-" + n(i % 1000) + "/file-" + n(i) + ".bin";
}

std::vector<std::string> file_columns(std::size_t i) {
  // The six columns follow the order of file_keys. The size column is 1000 + i, so i = 5 gives
  // "1005".
  return {"/home/user/documents/report-" + n(i) + ".odt", "user", n(1000 + i), "2026-12-01", "10:15:00", "rw-r--r--"};
}
// Matched to file_columns by index, so both must keep the same order and length.
const char* const file_keys[] = {"filename", "owner", "size", "date", "time", "permissions"};

std::vector<std::pair<const char*, std::string>> granular_node(std::size_t i) {
  // Ten pairs per node. The type is "3" for every tenth node and "2" otherwise, and repository_id
  // cycles through 7, 8 and 9.
  return {{"device", "sda1"},          {"file_path", "/srv/share/folder-" + n(i % 500) + "/doc-" + n(i) + ".pdf"},
          {"id", n(i)},                {"repository_id", n(7 + i % 3)},
          {"size", n(4096 + i)},       {"type", i % 10 == 0 ? "3" : "2"},
          {"owner", "backup"},         {"repository_created_at", "2026-11-30 22:00:00"},
          {"updated_at", "2026-12-01 09:12:00"}, {"permissions", "rw-r-----"}};
}

// An entity: {"name", "uuid", "disks": [two disk names]}.
std::string entity_name(std::size_t i) { return "vm-" + n(i); }

std::string task_log_line(std::size_t i) {
  // Every tenth line is wrapped in escape sequences, so the text holds some non-printing bytes.
  // Each line ends with a newline, and the whole log becomes one text.
  std::string line = "2026-12-01 10:15:" + n(i % 60) + " [INFO] file /data/projects/file-" + n(i) + ".bin backed up";
  if (i % 10 == 0) line = "\x1b[0;32m" + line + "\x1b[0m";
  return line + "\n";
}

vx_lsscsi device_record(std::size_t i) {
  vx_lsscsi d;
  // Every eighth device, counting from 0, is a "mediumx" and the rest are "tape". The path holds
  // eight devices per host, so i = 9 gives [1:0:1:0].
  const bool changer = i % 8 == 0;
  d.set("[" + n(i / 8) + ":0:" + n(i % 8) + ":0]", changer ? "mediumx" : "tape", "VENDOR", "MODEL-" + n(i % 97),
        "1.0", "/dev/st" + n(i), "/dev/sg" + n(i), "LUN" + n(i));
  return d;
}
vx_lsscsi drive_record(std::size_t changer, int drive) {
  vx_lsscsi d;
  // Drive d sits at target d + 1, which leaves target 0 to the changer's medium record. Numbering
  // by changer * 4 + drive keeps devices apart, so changer 2, drive 3 gives [2:0:4:0] and
  // /dev/st11.
  d.set("[" + n(changer) + ":0:" + n(drive + 1) + ":0]", "tape", "VENDOR", "MODEL-" + n(changer % 97), "1.0",
        "/dev/st" + n(changer * 4 + drive), "/dev/sg" + n(changer * 4 + drive), "LUN" + n(changer * 4 + drive));
  return d;
}
vx_lsscsi medium_record(std::size_t changer) {
  vx_lsscsi d;
  // The medium record always uses target 0, with a generic device numbered by changer * 5.
  d.set("[" + n(changer) + ":0:0:0]", "mediumx", "VENDOR", "LIBRARY-" + n(changer % 97), "1.0", "/dev/sch" + n(changer),
        "/dev/sg" + n(changer * 5), "LUN" + n(changer));
  return d;
}
void write_record(archive_writer& w, const vx_lsscsi& d) {
  // The eight fields go out in a fixed order. This order must be the one Boost's writer produces
  // for vx_lsscsi, and generate checks that on samples before it writes a file.
  w.text(d.scsi_path()).text(d.device_type()).text(d.vendor()).text(d.model()).text(d.revision());
  w.text(d.device_path()).text(d.sg_device_path()).text(d.lun());
}

// A tree node as the writer writes it: children, then data.
struct tree_writer {
  archive_writer& w;
  bool tree_info = true;   // the root's class information comes first
  // The class information for a child entry is written once, before the first child key in the
  // whole archive, whatever depth that key is at.
  bool child_info = false;
  void begin_root(std::size_t children) {
    // Writes the root's class information, then its child count and item version. The caller must
    // then write exactly that many children, followed by the root's data.
    w.number(0).number(0).count(children);
  }
  void child(const std::string& key) {
    // After its key, the caller writes the child's own child count, its children and its data,
    // because a node is written as children first, then data.
    if (!child_info) w.number(0).number(0);
    child_info = true;
    w.text(key);
  }
  void leaf(const std::string& key, const std::string& data) {
    child(key);
    // A leaf is a child with zero children, so its data text follows the zero count directly.
    w.count(0).text(data);
  }
};

// For each entry, `write` and `boost_archive` must produce identical bytes for the same count, or
// generate refuses to write the file.
std::vector<kind> kinds() {
  return {
      {"catalog", payload_member::catalog,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         bool info = false;
         // Writes count + 1 elements, because element 0 is the root path. A count of 3 therefore
         // yields four paths.
         w.number(0).number(0).count(count + 1);
         for (std::size_t i = 0; i <= count; ++i) w.class_info(info).text(catalogue_path(i));
       },
       [](std::size_t count) {
         std::vector<serialized_path> c;
         for (std::size_t i = 0; i <= count; ++i) c.push_back({catalogue_path(i), 0});
         return boost_written(c);
       }},
      {"file_listing", payload_member::file_listing,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         tree_writer t{w};
         // The root has a single child, "Files", which holds one child per file keyed by its
         // index.
         t.begin_root(1);
         t.child("Files");
         w.count(count);
         for (std::size_t i = 0; i < count; ++i) {
           t.child(n(i));
           w.count(6);
           const auto columns = file_columns(i);
           for (int c = 0; c < 6; ++c) t.leaf(file_keys[c], columns[c]);
           // The file node's own data is empty. It comes after its six leaves.
           w.text("");
         }
         // Closes from the inside out: first the data of "Files", then the data of the root.
         w.text("").text("");
       },
       [](std::size_t count) {
         ptree files;
         for (std::size_t i = 0; i < count; ++i) {
           ptree file;
           const auto columns = file_columns(i);
           for (int c = 0; c < 6; ++c) file.push_back({file_keys[c], ptree(columns[c])});
           files.push_back({n(i), file});
         }
         ptree root;
         root.push_back({"Files", files});
         return boost_written(root);
       }},
      {"granular", payload_member::granular_restore_files,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         tree_writer t{w};
         t.begin_root(count);
         for (std::size_t i = 0; i < count; ++i) {
           // Every child has an empty key, so the root is a list of nodes, not a keyed map.
           t.child("");
           const auto node = granular_node(i);
           w.count(node.size());
           for (const auto& [key, value] : node) t.leaf(key, value);
           w.text("");
         }
         w.text("");
       },
       [](std::size_t count) {
         ptree root;
         for (std::size_t i = 0; i < count; ++i) {
           ptree node;
           for (const auto& [key, value] : granular_node(i)) node.push_back({key, ptree(value)});
           root.push_back({"", node});
         }
         return boost_written(root);
       }},
      {"entities", payload_member::entities_desc,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         tree_writer t{w};
         t.begin_root(1);
         t.child("vms");
         w.count(count);
         for (std::size_t i = 0; i < count; ++i) {
           t.child("");
           w.count(3);
           t.leaf("name", entity_name(i));
           // Adding i to a 12-digit base keeps the suffix at 12 digits for any count below
           // 900000000000.
           t.leaf("uuid", "4c4c4544-0042-4310-8052-" + n(100000000000 + i));
           t.child("disks");
           w.count(2);
           t.leaf("", entity_name(i) + "-disk0.vmdk");
           t.leaf("", entity_name(i) + "-disk1.vmdk");
           // The first empty text is the data of "disks", and the second is the data of this
           // entity.
           w.text("");
           w.text("");
         }
         // The data of "vms", then the data of the root.
         w.text("").text("");
       },
       [](std::size_t count) {
         ptree vms;
         for (std::size_t i = 0; i < count; ++i) {
           ptree vm;
           vm.push_back({"name", ptree(entity_name(i))});
           vm.push_back({"uuid", ptree("4c4c4544-0042-4310-8052-" + n(100000000000 + i))});
           ptree disks;
           disks.push_back({"", ptree(entity_name(i) + "-disk0.vmdk")});
           disks.push_back({"", ptree(entity_name(i) + "-disk1.vmdk")});
           vm.push_back({"disks", disks});
           vms.push_back({"", vm});
         }
         ptree root;
         root.push_back({"vms", vms});
         return boost_written(root);
       }},
      {"devices", payload_member::lsscsi_devices,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         bool info = false;
         w.number(0).number(0).count(count);
         // class_info places the record type's class information before the first record only.
         for (std::size_t i = 0; i < count; ++i) write_record(w.class_info(info), device_record(i));
       },
       [](std::size_t count) {
         std::vector<vx_lsscsi> devices;
         for (std::size_t i = 0; i < count; ++i) devices.push_back(device_record(i));
         return boost_written(devices);
       }},
      {"changers", payload_member::ext_lsscsi_devices,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         // One flag for each of the four types involved: the changer, its medium record, its drive
         // map, and the map's entries.
         bool changer_info = false, device_info = false, map_info = false, drive_info = false;
         w.number(0).number(0).count(count);
         for (std::size_t i = 0; i < count; ++i) {
           w.class_info(changer_info);
           write_record(w.class_info(device_info), medium_record(i));
           // Every changer's map holds exactly four drives.
           w.class_info(map_info).count(4);
           // Each map entry writes its class information once, then its key text ("0" to "3"),
           // then the drive record.
           for (int d = 0; d < 4; ++d) write_record(w.class_info(drive_info).text(n(d)), drive_record(i, d));
         }
       },
       [](std::size_t count) {
         std::vector<vx_ext_lsscsi> changers(count);
         for (std::size_t i = 0; i < count; ++i) {
           changers[i].Get_medium() = medium_record(i);
           for (int d = 0; d < 4; ++d) changers[i].Get_drives()[n(d)] = drive_record(i, d);
         }
         return boost_written(changers);
       }},
      {"task_log", payload_member::task_log,
       [](std::ostream& out, std::size_t count) {
         std::string log;
         // The whole log is built first, because the text's length must be written before its
         // bytes.
         for (std::size_t i = 0; i < count; ++i) log += task_log_line(i);
         // A temporary writer: its header, the text and its closing line end are all written
         // within this one statement.
         archive_writer(out).text(log);
       },
       [](std::size_t count) {
         std::string log;
         for (std::size_t i = 0; i < count; ++i) log += task_log_line(i);
         return boost_written(log);
       }},
      {"mailbox", payload_member::mailbox_messages,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         tree_writer t{w};
         t.begin_root(count);
         for (std::size_t i = 0; i < count; ++i) {
           // Keys are unique per message, unlike the empty keys of the granular and entities
           // trees.
           t.child("message-" + n(i) + ".eml");
           w.count(2);
           t.leaf("path", "/Inbox/2026/12/message-" + n(i) + ".eml");
           t.leaf("subject", "Nightly report " + n(i));
           w.text("");
         }
         w.text("");
       },
       [](std::size_t count) {
         ptree root;
         for (std::size_t i = 0; i < count; ++i) {
           ptree message;
           message.push_back({"path", ptree("/Inbox/2026/12/message-" + n(i) + ".eml")});
           message.push_back({"subject", ptree("Nightly report " + n(i))});
           root.push_back({"message-" + n(i) + ".eml", message});
         }
         return boost_written(root);
       }},
      {"module_list", payload_member::resource_list,
       [](std::ostream& out, std::size_t count) {
         archive_writer w(out);
         w.number(0).number(0).count(count);
         // Plain strings, so unlike the catalog and devices kinds there is no class information
         // before the elements.
         for (std::size_t i = 0; i < count; ++i) w.text("/var/lib/database/schema-" + n(i % 100) + "/table-" + n(i));
       },
       [](std::size_t count) {
         std::vector<std::string> texts;
         for (std::size_t i = 0; i < count; ++i) texts.push_back("/var/lib/database/schema-" + n(i % 100) + "/table-" + n(i));
         return boost_written(texts);
       }},
  };
}

const kind& kind_named(const std::string& name) {
  // Built once on first use. The search is linear, and an unknown name throws, which main reports
  // with exit code 1.
  static const std::vector<kind> all = kinds();
  for (const kind& k : all) {
    if (name == k.name) return k;
  }
  throw std::runtime_error("unknown kind " + name);
}

const char* keyword_of(payload_member member) {
  switch (member) {
    case payload_member::catalog: return "LOOK CATALOG";
    case payload_member::file_listing: return "SEND FILE LISTING";
    case payload_member::granular_restore_files: return "SEND FILES FOR GRANULAR RESTORE";
    case payload_member::entities_desc: return "SEND ENTITIES DESC";
    case payload_member::lsscsi_devices: return "SEND REQUESTED LSSCSI";
    case payload_member::ext_lsscsi_devices: return "SEND REQUESTED EXT LSSCSI";
    case payload_member::task_log: return "SEND SERVER TASK LOG";
    case payload_member::mailbox_messages: return "SEND LIST OF MAILBOX MESSAGES";
    // The default covers resource_list as well as any member not listed above.
    default: return "LOOK MODULE RESOURCE LIST";
  }
}

void generate(const kind& k, std::size_t count, const std::string& path) {
  // The hand-written archive must be the one Boost's writer makes.
  for (const std::size_t sample : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
    std::ostringstream ours;
    k.write(ours, sample);
    if (ours.str() != k.boost_archive(sample)) {
      // The message holds both bodies, the hand-written one first, so the first differing token
      // can be found by eye.
      throw std::runtime_error(std::string(k.name) + ": the archive differs from Boost's writer for " + n(sample) +
                               " elements:\n" + ours.str() + k.boost_archive(sample));
    }
  }
  std::ofstream file(path, std::ios::binary);
  // The count comes from strtoull in main, so a non-numeric argument becomes 0 and yields a header
  // with an empty collection.
  k.write(file, count);
  if (!file) throw std::runtime_error(path + ": cannot be written");
}

// Decodes `bytes` with Boost's own text input archive into the kind's type;
// the time it took.
template <class T>
seconds boost_decode(const std::string& bytes) {
  // The copy into the stream and the value's construction both happen before the clock starts.
  // Only reading the archive is timed.
  std::istringstream in(bytes);
  T value;
  const auto start = std::chrono::steady_clock::now();
  {
    boost::archive::text_iarchive archive(in);
    archive >> value;
  }
  return std::chrono::steady_clock::now() - start;
}

seconds decode(const kind& k, const std::string& bytes) {
  // Dispatch follows the payload kind of the member, not the kind's name, so each kind decodes
  // into the type its member is carried as.
  switch (vx_wire::kind_of(k.member)) {
    case vx_wire::payload_kind::tree: return boost_decode<ptree>(bytes);
    case vx_wire::payload_kind::texts: return boost_decode<std::vector<std::string>>(bytes);
    case vx_wire::payload_kind::text: return boost_decode<std::string>(bytes);
    case vx_wire::payload_kind::text_pairs: return boost_decode<std::vector<std::pair<std::string, std::string>>>(bytes);
    case vx_wire::payload_kind::paths: return boost_decode<std::vector<serialized_path>>(bytes);
    case vx_wire::payload_kind::devices: return boost_decode<std::vector<vx_lsscsi>>(bytes);
    case vx_wire::payload_kind::changers: return boost_decode<std::vector<vx_ext_lsscsi>>(bytes);
  }
  // Zero seconds for any payload kind value the switch does not list.
  return {};
}

// The value a document holds, in the result's own types.
vx_values::value value_of(const boost::json::value& json) {
  switch (json.kind()) {
    case boost::json::kind::string:
      return vx_values::value(vx_values::from_utf8(std::string(json.get_string())));
    case boost::json::kind::int64:
      return vx_values::value(static_cast<int>(json.get_int64()));
    case boost::json::kind::uint64:
      return vx_values::value(static_cast<unsigned int>(json.get_uint64()));
    case boost::json::kind::array: {
      const boost::json::array& array = json.get_array();
      // An empty array is never treated as all texts, so it becomes an empty value_list.
      bool all_texts = !array.empty();
      for (const auto& element : array) all_texts = all_texts && element.is_string();
      if (all_texts) {
        vx_values::text_list texts;
        texts.reserve(array.size());
        for (const auto& element : array) texts.push_back(vx_values::from_utf8(std::string(element.get_string())));
        return vx_values::value(std::move(texts));
      }
      vx_values::value_list list;
      list.reserve(array.size());
      for (const auto& element : array) list.push_back(value_of(element));
      return vx_values::value(std::move(list));
    }
    case boost::json::kind::object: {
      vx_values::value_map map;
      for (const auto& [key, element] : json.get_object()) {
        // Keys are converted from UTF-8 like string values. If two keys convert to the same key,
        // the later one wins.
        map[vx_values::from_utf8(std::string(key))] = value_of(element);
      }
      return vx_values::value(std::move(map));
    }
    default:
      return vx_values::value();
  }
}

// Takes the bytes by value so that they can be released before the measured stage.
seconds document(const kind& k, std::string bytes) {
  // The tool's document of these bytes, made outside the clock.
  std::string tools_document;
  {
    auto body = std::make_shared<vx_wire::payload_body>(k.member);
    body->append(bytes);
    // Empties the local string so its buffer is freed; the body keeps what append took.
    std::string().swap(bytes);
    vx_wire::received_payloads payloads;
    payloads.keep(std::move(body));
    // A route that discards every message, so diagnostics never mix with the timing printed on
    // standard output.
    const vx_diagnostics::message_route quiet([](vx_diagnostics::message_type, std::string_view) {});
    tools_document =
        VXGUI::composeJsonFromResultPair(VXGUI::interpretReply(keyword_of(k.member), "REQUEST", payloads, quiet));
  }
  // Parsing and the conversion back to values happen outside the clock.
  const boost::json::value parsed = boost::json::parse(tools_document);
  const VXGUI::ResultPair pair{static_cast<VXGUI::ServerReply>(parsed.at("result").as_int64()),
                               value_of(parsed.at("resultBody"))};
  // Only the composition of the document from the pair is timed.
  const auto start = std::chrono::steady_clock::now();
  const std::string written = VXGUI::composeJsonFromResultPair(pair);
  const seconds elapsed = std::chrono::steady_clock::now() - start;
  // The check runs after the clock stops, and it ensures that the timed stage produced exactly the
  // tool's document.
  if (written != tools_document) throw std::runtime_error(std::string(k.name) + ": the documents differ");
  return elapsed;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    // With no arguments the mode is empty, no branch matches, and main prints the usage and
    // returns 2.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 5) {
      generate(kind_named(argv[2]), std::strtoull(argv[3], nullptr, 10), argv[4]);
      return 0;
    }
    if (mode == "keyword" && argc == 3) {
      std::printf("%s\n", keyword_of(kind_named(argv[2]).member));
      return 0;
    }
    // decode reads the bytes through a reference, while document takes them by move so it can free
    // them before timing.
    if ((mode == "decode" || mode == "document") && argc == 4) {
      const kind& k = kind_named(argv[2]);
      std::string bytes = read_file(argv[3]);
      const seconds elapsed = mode == "decode" ? decode(k, bytes) : document(k, std::move(bytes));
      // Elapsed seconds, with three decimals, on standard output.
      std::printf("%.3f\n", elapsed.count());
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "payload_bench: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "usage: payload_bench generate <kind> <count> <file> | keyword <kind> | decode <kind> <file> | "
               "document <kind> <file>\n";
  return 2;
}
