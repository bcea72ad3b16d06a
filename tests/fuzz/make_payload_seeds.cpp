// Writes the seed corpus of fuzz_payload: one file per payload keyword,
// reply text, newline, the header right-aligned in 8 characters and the
// archive, framed as the server sends them.
// Usage: make_payload_seeds <directory>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "channel/payload_framing.h"
#include "records/serialized_path.h"
#include "records/vx_ext_lsscsi.h"
#include "records/vx_lsscsi.h"

namespace {

using ptree = boost::property_tree::ptree;
using texts = std::vector<std::string>;

// Joins the reply text, a newline and the framed payload; fuzz_payload splits its input at that
// first newline, taking what follows as the header and body stream.
template <class T>
std::string framed(const std::string& reply, const T& payload) {
  // frame_payload is chosen by the payload's type, so the same helper serves trees, string lists,
  // pairs, paths and device records.
  const vx_channel::payload_frame frame = vx_channel::frame_payload(payload);
  return reply + '\n' + frame.header + frame.body;
}

// Derives every field from the id, so id "2" gives "[2:0:0:0]", "/dev/st2", "/dev/sg2" and "lun
// 2"; vendor, model and revision stay fixed.
vx_lsscsi device(const std::string& type, const std::string& id) {
  vx_lsscsi d;
  d.set("[" + id + ":0:0:0]", type, "VEND", "MODEL", "0100", "/dev/st" + id, "/dev/sg" + id,
        "lun " + id);
  return d;
}

// Two entries, "a" and "b", that differ only in file_path; the whole tree feeds the file-listing
// seed and its "Files" child alone feeds the granular-restore seed.
ptree file_listing() {
  ptree files;
  for (const char* name : {"a", "b"}) {
    ptree file;
    file.put("file_path", std::string("/etc/") + name);
    file.put("id", "7");
    file.put("repository_id", "3");
    file.put("size", "120");
    file.put("type", "2");
    file.put("owner", "root");
    file.put("device", "sda1");
    file.put("repository_created_at", "2024-01-02 03:04:05");
    file.put("updated_at", "2024-01-02 03:04:05");
    file.put("permissions", "0644");
    // Each entry is keyed by its short name, so "Files" holds the children "a" then "b".
    files.push_back({name, file});
  }
  ptree root;
  root.add_child("Files", files);
  return root;
}

// The dotted paths create the intermediate nodes, and the pushed child has an empty key, so
// "children" mixes a named child with an unnamed one holding only a value.
ptree nested() {
  ptree root;
  root.put("entity.name", "mailbox");
  root.put("entity.children.child.name", "inbox");
  root.get_child("entity.children").push_back({"", ptree("unnamed")});
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the target directory, which must already exist.
  if (argc != 2) {
    std::cerr << "usage: make_payload_seeds <directory>\n";
    return 1;
  }
  // Mixes tape, mediumx and disk types so a reader that filters by type meets both kinds.
  const std::vector<vx_lsscsi> devices = {device("tape", "1"), device("mediumx", "2"),
                                          device("tape", "3"), device("disk", "4")};
  // The second changer stays default-constructed, giving the seed one changer with drives and one
  // without.
  std::vector<vx_ext_lsscsi> changers(2);
  changers[0].Get_medium() = device("mediumx", "0");
  // The drive keys "10" and "2" sort differently as text and as numbers.
  changers[0].Get_drives()["10"] = device("tape", "10");
  changers[0].Get_drives()["2"] = device("tape", "2");
  const texts mtx = {
      "  Storage Changer /dev/sg2:1 Drives, 4 Slots ( 1 Import/Export )",
      "Data Transfer Element 0:Empty", "      Storage Element 1:Full :VolumeTag=A00001L6",
      "      Storage Element 2:Empty", "      Storage Element 3 IMPORT/EXPORT:Empty"};

  // Each pair is a file name and its bytes; server_version and no_payload are bare reply lines
  // with no header or body behind them.
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"repositories", framed("SEND REPOSITORIES", nested())},
      {"backup_resources", framed("SEND BACKUP RESOURCES", texts{"/etc", "/home"})},
      {"granular_restore",
       framed("SEND FILES FOR GRANULAR RESTORE", file_listing().get_child("Files"))},
      {"server_version", std::string("I am Velarion server: 2.7.0\n")},
      {"header_labels", framed("LOOK MODULE HEADER LABELS", texts{"Name", "Size"})},
      {"server_task_log",
       framed("SEND SERVER TASK LOG", std::string("\x1b[1mstarted\x1b[0m\ndone\n"))},
      {"client_task_log", framed("SEND CLIENT TASK LOG 12", std::string("line\n"))},
      {"cloud_info", framed("SEND CLOUND INFO",
                            std::vector<std::pair<std::string, std::string>>{
                                {"endpoint", "https://s3.example.invalid"}, {"region", "eu"}})},
      {"resource_list", framed("LOOK MODULE RESOURCE LIST", texts{"db1:PWD_SEPARATE:x", "db2"})},
      {"restore_parameters", framed("LOOK MODULE RESTORE PARAMETERS LIST", texts{"target"})},
      {"backup_parameters", framed("LOOK MODULE BACKUP PARAMETERS LIST", texts{"level"})},
      {"catalog",
       framed("LOOK CATALOG", std::vector<serialized_path>{{"/", 0}, {"/etc", 0}, {"/home", 0}})},
      {"crypto_algorithms",
       framed("LOOK CLIENTS SUPPORTED CRYPTO ALGORITHMS", texts{"AES", "GOST"})},
      {"file_listing", framed("SEND FILE LISTING", file_listing())},
      {"entities_desc", framed("SEND ENTITIES DESC", nested())},
      {"email_users", framed("SEND LIST OF EMAIL USERS", nested())},
      {"mailbox_folders", framed("SEND LIST OF MAILBOX FOLDERS", nested())},
      {"mailbox_messages", framed("SEND LIST OF MAILBOX MESSAGES", nested())},
      {"lsscsi", framed("SEND REQUESTED LSSCSI", devices)},
      {"ext_lsscsi", framed("SEND REQUESTED EXT LSSCSI", changers)},
      {"mtx_status", framed("SEND REQUESTED MTX STATUS", mtx)},
      {"bucket_list", framed("CLOUD BACKET LIST", texts{"bucket-a", "bucket-b"})},
      {"tape_cartridges",
       framed("SERVER MSG GET LIST TAPE CARTRIDGES SUCCEEDED:", std::string("A00001L6"))},
      {"health_check", framed("SEND HEALTH CHECK RESULTS", std::string("all good"))},
      {"no_payload", std::string("TASK WAS KILLED\n")},
  };
  // Written in binary so the framed bytes and the escape sequences in the task log land unchanged.
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out << bytes;
    // The stream is checked after the write, so a missing directory or a failed write stops at
    // that seed, and the seeds already written stay.
    if (!out) {
      std::cerr << "make_payload_seeds: cannot write " << name << '\n';
      return 1;
    }
  }
  return 0;
}
