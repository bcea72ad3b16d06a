// Rows that read payload members: the catalogue, the tape device tables, file
// listings, granular restore, entity descriptions and the mail trees, with
// the payloads that lack what a row reads.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reply_test_support.h"

namespace {

using namespace vx_test;
using VXGUI::Failure;
using VXGUI::Success;

// Runs a reply with an empty request through interpret(), so each case depends only on the reply
// text and the payloads. Tests that inspect messages pass a captured_log route as trace.
VXGUI::ResultPair run(const std::string& reply, vxm_payloads& payloads,
                      const vx_diagnostics::message_route& trace = vx_diagnostics::standard_error()) {
  return interpret(reply, "", payloads, trace);
}

// Builds a device whose eight fields all derive from name, so expected rows can be written out:
// device("t0", "tape") gives "[t0]", "tape", "V", "M", "R", "/dev/t0", "/dev/sg_t0", "lun_t0".
vx_lsscsi device(const std::string& name, const std::string& type) {
  vx_lsscsi d;
  d.set("[" + name + "]", type, "V", "M", "R", "/dev/" + name, "/dev/sg_" + name, "lun_" + name);
  return d;
}

TEST(RepliesCatalogue, LeavesOutTheListedDirectoryItself) {
  struct catalogue_case {
    std::vector<std::string> paths;
    std::string json;
  };
  // The first catalogue entry is taken as the listed directory. With no entry or one entry the
  // list is empty, and with three entries the last two remain, in order and with their bytes
  // unchanged.
  const catalogue_case cases[] = {
      {{}, "[]"},
      {{"Logical drives"}, "[]"},
      {{"/srv", "/srv/a", "/srv/\xc3\xa9t\xc3\xa9"}, "[\"/srv/a\",\"/srv/\xc3\xa9t\xc3\xa9\"]"},
  };
  for (const catalogue_case& c : cases) {
    vxm_payloads payloads;
    for (const std::string& p : c.paths) payloads.catalog.push_back({p, 0});
    const VXGUI::ResultPair result = run("LOOK CATALOG", payloads);
    EXPECT_EQ(result.first, Success);
    EXPECT_EQ(json_of(result.second), c.json);
  }
}

// A changer's status report: the changer line, a drive line, four slots.
std::vector<std::string> mtx_report(const std::string& first_line) {
  // Only the last of the four storage elements carries IMPORT/EXPORT, so a report built from this
  // has one import/export slot, numbered 4.
  return {first_line,
          "Data Transfer Element 0:Empty",
          "      Storage Element 1:Full :VolumeTag=A00001L8",
          "      Storage Element 2:Empty",
          "      Storage Element 3:Empty",
          "      Storage Element 4 IMPORT/EXPORT:Empty"};
}

TEST(RepliesMtxStatus, CountsSlotsAndRanksImportExportSlots) {
  vxm_payloads payloads;
  // The result is [slot count, import/export slot numbers as texts, every report line unchanged].
  // Here 4 comes from "4 Slots", "4" comes from the fourth storage element, and the leading blanks
  // of each line are kept.
  payloads.mtx_status = mtx_report("  Storage Changer /dev/sg3:1 Drives, 4 Slots ( 1 Import/Export )");
  const VXGUI::ResultPair result = run("SEND REQUESTED MTX STATUS", payloads);
  ASSERT_EQ(result.first, Success);
  EXPECT_EQ(json_of(result.second),
            R"x([4,["4"],["  Storage Changer /dev/sg3:1 Drives, 4 Slots ( 1 Import/Export )",)x"
            R"("Data Transfer Element 0:Empty","      Storage Element 1:Full :VolumeTag=A00001L8",)"
            R"("      Storage Element 2:Empty","      Storage Element 3:Empty",)"
            R"("      Storage Element 4 IMPORT/EXPORT:Empty"]])");
}

TEST(RepliesMtxStatus, ReadsTheSlotCountLikeADecimalConversion) {
  struct slot_case {
    std::string first_line;
    int slot_count;
  };
  // Blanks and tabs between words do not change the count, "24Slots" still gives 24, and a minus
  // sign is kept, so -2 is accepted rather than refused.
  const slot_case cases[] = {
      {"Storage Changer /dev/sg3:1 Drives, 24 Slots", 24},
      {"Storage\tChanger\t/dev/sg3:1\tDrives,\t24\tSlots", 24},
      {"\t Storage  Changer \t /dev/sg3:1   Drives,  24 Slots", 24},
      {"Storage Changer /dev/sg3:1 Drives, 24Slots", 24},
      {"Storage Changer /dev/sg3:1 Drives, -2 Slots", -2},
  };
  for (const slot_case& c : cases) {
    vxm_payloads payloads;
    // Only the first line is given, so no slot is import/export and each result must start with
    // the count followed by an empty list, e.g. "[24,[],[".
    payloads.mtx_status = {c.first_line};
    const VXGUI::ResultPair result = run("SEND REQUESTED MTX STATUS", payloads);
    ASSERT_EQ(result.first, Success) << c.first_line;
    EXPECT_EQ(json_of(result.second).rfind("[" + std::to_string(c.slot_count) + ",[],[", 0), 0u) << c.first_line;
  }
}

TEST(RepliesMtxStatus, StorageElementsInTheFirstTwoLinesAreNotSlots) {
  vxm_payloads payloads;
  // The first two lines both mention Storage Element and IMPORT/EXPORT but are skipped. Only the
  // third line yields slot "1", and the count 2 comes from "2 Slots" in the first line.
  payloads.mtx_status = {"Storage Element x:1 Drives, 2 Slots IMPORT/EXPORT",
                         "Storage Element IMPORT/EXPORT drive line",
                         "Storage Element 1 IMPORT/EXPORT:Empty"};
  const VXGUI::ResultPair result = run("SEND REQUESTED MTX STATUS", payloads);
  ASSERT_EQ(result.first, Success);
  EXPECT_EQ(json_of(result.second).rfind(R"([2,["1"],[)", 0), 0u) << json_of(result.second);
}

// The report's first line must hold a slot count; without one the tool used
// to end without a result document.
TEST(RepliesMtxStatus, FirstLineWithoutSlotCountIsAFailureNamingIt) {
  // The cases are a line ending before the count, an empty line, a word in place of the number,
  // and a number too large to convert; each must fail.
  for (const std::string& first_line :
       {std::string("Storage Changer /dev/sg3:1 Drives,"), std::string(""),
        std::string("Storage Changer /dev/sg3:1 Drives, many Slots"),
        std::string("Storage Changer /dev/sg3:1 Drives, 99999999999 Slots")}) {
    vxm_payloads payloads;
    payloads.mtx_status = {first_line, "Data Transfer Element 0:Empty"};
    const VXGUI::ResultPair result = run("SEND REQUESTED MTX STATUS", payloads);
    EXPECT_EQ(result.first, Failure) << first_line;
    // The message ends with the first line exactly as given, so the empty case ends right after
    // the colon and blank.
    EXPECT_EQ(utf8_of(result.second),
              "The first line of the MTX status has no slot count: " + first_line);
  }
}

TEST(RepliesScsiTables, TapesBelongToTheChangerListedBeforeThem) {
  vxm_payloads payloads;
  // d0 is a disk and appears in neither table. t0 precedes every changer yet is still tied to
  // changer 0, as the expected JSON shows.
  payloads.lsscsi_devices = {device("t0", "tape"), device("c0", "mediumx"), device("t1", "tape"),
                             device("d0", "disk"), device("t2", "tape"), device("c1", "mediumx")};
  const VXGUI::ResultPair result = run("SEND REQUESTED LSSCSI", payloads);
  ASSERT_EQ(result.first, Success);
  // Each changer row keeps seven device fields and replaces the last with a numbered robot serial.
  // Each tape row has ten texts: its changer's serial, seven device fields, a numbered tape serial
  // and an empty text.
  EXPECT_EQ(json_of(result.second),
            R"([[2,["[c0]","mediumx","V","M","R","/dev/c0","/dev/sg_c0","robot_serial_number0",)"
            R"("[c1]","mediumx","V","M","R","/dev/c1","/dev/sg_c1","robot_serial_number1"]],)"
            R"([3,["robot_serial_number0","[t0]","tape","V","M","R","/dev/t0","/dev/sg_t0",)"
            R"("tape_serial_number0","",)"
            R"("robot_serial_number0","[t1]","tape","V","M","R","/dev/t1","/dev/sg_t1",)"
            R"("tape_serial_number1","",)"
            R"("robot_serial_number0","[t2]","tape","V","M","R","/dev/t2","/dev/sg_t2",)"
            R"("tape_serial_number2",""]]])");
}

TEST(RepliesScsiTables, TapesAfterTheSecondChangerNameIt) {
  vxm_payloads payloads;
  // Two changers precede the tape, so it names the later one, robot_serial_number1. The tape table
  // follows the changer table after "],".
  payloads.lsscsi_devices = {device("c0", "mediumx"), device("c1", "mediumx"), device("t0", "tape")};
  const VXGUI::ResultPair result = run("SEND REQUESTED LSSCSI", payloads);
  const std::string json = json_of(result.second);
  EXPECT_NE(json.find(R"(],[1,["robot_serial_number1","[t0]")"), std::string::npos) << json;
}

TEST(RepliesScsiTables, ExtendedDrivesFollowTheTextOrderOfTheirKeys) {
  vxm_payloads payloads;
  vx_ext_lsscsi changer;
  changer.Get_medium() = device("c0", "mediumx");
  // Drive keys are texts, so "10" sorts before "2" and the t10 row comes first in the result.
  changer.Get_drives()["2"] = device("t2", "tape");
  changer.Get_drives()["10"] = device("t10", "tape");
  // A changer without drives still gets a changer row but adds nothing to the drive table, so both
  // counts are 2.
  vx_ext_lsscsi empty_changer;
  empty_changer.Get_medium() = device("c1", "mediumx");
  payloads.ext_lsscsi_devices = {changer, empty_changer};
  const VXGUI::ResultPair result = run("SEND REQUESTED EXT LSSCSI", payloads);
  ASSERT_EQ(result.first, Success);
  // Unlike the plain table, the extended rows keep each device's own last field, and each drive
  // row ends with its key.
  EXPECT_EQ(json_of(result.second),
            R"([[2,["[c0]","mediumx","V","M","R","/dev/c0","/dev/sg_c0","lun_c0",)"
            R"("[c1]","mediumx","V","M","R","/dev/c1","/dev/sg_c1","lun_c1"]],)"
            R"([2,["lun_c0","[t10]","tape","V","M","R","/dev/t10","/dev/sg_t10","lun_t10","10",)"
            R"("lun_c0","[t2]","tape","V","M","R","/dev/t2","/dev/sg_t2","lun_t2","2"]]])");
}

ptree file_node(const std::string& name) {
  // The leaves are in the order the row writes them: filename, owner, size, date, time,
  // permissions.
  return leaves({{"filename", name}, {"owner", "root"}, {"size", "10"}, {"date", "2024-05-01"},
                 {"time", "12:00"}, {"permissions", "rwx"}});
}

TEST(RepliesFileListing, SixTextsPerFileAfterTheCount) {
  captured_log log;
  vxm_payloads payloads;
  ptree files;
  files.push_back({"", file_node("a")});
  files.push_back({"", file_node("b")});
  // Children of "Files" have empty keys, the form a JSON array takes in a property tree.
  payloads.file_listing.add_child("Files", files);
  const VXGUI::ResultPair result = run("SEND FILE LISTING", payloads, log.route());
  EXPECT_EQ(result.first, Success);
  EXPECT_EQ(json_of(result.second),
            R"([2,["a","root","10","2024-05-01","12:00","rwx","b","root","10","2024-05-01",)"
            R"("12:00","rwx"]])");
  // The first message written to the route is the debug notice of the listing, with its line end
  // removed by captured_log.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().front().type, vx_diagnostics::message_type::debug);
  EXPECT_EQ(log.lines().front().text,
            "VXM2 received data about file listing from server");
}

TEST(RepliesFileListing, EmptyListingsGiveACountOfZero) {
  vxm_payloads empty_tree;
  // A tree with no children at all counts as zero files, whereas a tree that holds other keys but
  // no "Files" fails in the next test.
  EXPECT_EQ(json_of(run("SEND FILE LISTING", empty_tree).second), "[0,[]]");

  vxm_payloads no_files;
  no_files.file_listing.add_child("Files", ptree());
  EXPECT_EQ(json_of(run("SEND FILE LISTING", no_files).second), "[0,[]]");

  // The client reads the payload only after a reply that starts with the keyword.
  vxm_payloads unread;
  const VXGUI::ResultPair result = run("NOTICE: SEND FILE LISTING", unread);
  EXPECT_EQ(result.first, Success);
  EXPECT_EQ(json_of(result.second), "[0,[]]");
}

// Both used to escape as uncaught exceptions, ending the tool without a document.
TEST(RepliesFileListing, MissingNodesAreFailuresNamingThem) {
  vxm_payloads no_files_node;
  // This tree is not empty but lacks "Files", so the row fails instead of giving a count of zero.
  no_files_node.file_listing.put("Folders", "x");
  VXGUI::ResultPair result = run("SEND FILE LISTING", no_files_node);
  EXPECT_EQ(result.first, Failure);
  EXPECT_EQ(utf8_of(result.second),
            R"(A node of the payload file_listing lacks the key "Files")");

  vxm_payloads no_owner;
  ptree files;
  ptree file = file_node("a");
  // Removing one leaf from one file is enough to make the whole reply a failure naming that key.
  file.erase("owner");
  files.push_back({"", file});
  no_owner.file_listing.add_child("Files", files);
  result = run("SEND FILE LISTING", no_owner);
  EXPECT_EQ(result.first, Failure);
  EXPECT_EQ(utf8_of(result.second),
            R"(A node of the payload file_listing lacks the key "owner")");
}

ptree granular_node(const std::string& type) {
  return leaves({{"device", "sda1"}, {"file_path", "/etc/hosts"}, {"id", "1"},
                 {"repository_id", "2"}, {"size", "3"}, {"type", type}, {"owner", "root"},
                 {"repository_created_at", "c"}, {"updated_at", "u"}, {"permissions", "p"}});
}

TEST(RepliesGranularRestore, OneMapPerFileWithReadableTypes) {
  vxm_payloads payloads;
  // "2" becomes "file" and "3" becomes "folder"; any other text, the empty one included, passes
  // through unchanged.
  for (const char* type : {"2", "3", "1", "33", ""}) {
    payloads.granular_restore_files.push_back({"", granular_node(type)});
  }
  const VXGUI::ResultPair result = run("SEND FILES FOR GRANULAR RESTORE", payloads);
  ASSERT_EQ(result.first, Success);
  const auto file = [](const char* type) {
    // file_path is "/" plus device plus the node's file_path, and device itself is dropped. The
    // keys come out in alphabetical order rather than in the node's order.
    return std::string(R"({"file_path":"/sda1/etc/hosts","id":"1","owner":"root","permissions":"p",)"
                       R"("repository_created_at":"c","repository_id":"2","size":"3","type":")") +
           type + R"(","updated_at":"u"})";
  };
  EXPECT_EQ(json_of(result.second),
            "[" + file("file") + "," + file("folder") + "," + file("1") + "," + file("33") + "," + file("") + "]");

  vxm_payloads empty;
  EXPECT_EQ(json_of(run("SEND FILES FOR GRANULAR RESTORE", empty).second), "[]");
}

TEST(RepliesGranularRestore, MissingKeyIsAFailureNamingIt) {
  vxm_payloads payloads;
  ptree node = granular_node("2");
  node.erase("repository_created_at");
  // A valid node placed before the broken one does not save the reply; one bad node makes the
  // whole result a failure.
  payloads.granular_restore_files.push_back({"", granular_node("3")});
  payloads.granular_restore_files.push_back({"", node});
  const VXGUI::ResultPair result = run("SEND FILES FOR GRANULAR RESTORE", payloads);
  EXPECT_EQ(result.first, Failure);
  EXPECT_EQ(utf8_of(result.second),
            R"(A node of the payload granular_restore_files lacks the key "repository_created_at")");

  // With several keys missing, the message names the first the row reads.
  vxm_payloads bare;
  // The node lacks device as well, yet the message names file_path.
  bare.granular_restore_files.push_back({"", leaves({{"id", "1"}})});
  EXPECT_EQ(utf8_of(run("SEND FILES FOR GRANULAR RESTORE", bare).second),
            R"(A node of the payload granular_restore_files lacks the key "file_path")");
}

TEST(RepliesEntities, WrittenAsPrettyPropertyTreeJson) {
  vxm_payloads payloads;
  ptree& tree = payloads.entities_desc;
  tree.put("vm.name", "web01");
  tree.put("vm.size", "20");
  ptree disks;
  // Children with empty keys are written as a JSON array, as "disks" shows in the expected text.
  disks.push_back({"", ptree("sda")});
  disks.push_back({"", ptree("sdb")});
  tree.add_child("vm.disks", disks);
  const VXGUI::ResultPair result = run("SEND ENTITIES DESC", payloads);
  EXPECT_EQ(result.first, Success);
  // The result is a JSON string holding the written tree. text_of_json unwraps it so the
  // four-space indented text can be compared, including the line end after the closing brace.
  EXPECT_EQ(text_of_json(json_of(result.second)),
            "{\n"
            "    \"vm\": {\n"
            "        \"name\": \"web01\",\n"
            "        \"size\": \"20\",\n"
            "        \"disks\": [\n"
            "            \"sda\",\n"
            "            \"sdb\"\n"
            "        ]\n"
            "    }\n"
            "}\n");

  vxm_payloads empty;
  const VXGUI::ResultPair nothing = run("SEND ENTITIES DESC", empty);
  EXPECT_EQ(nothing.first, Success);
  // An empty tree gives the empty text, not "{}".
  EXPECT_EQ(json_of(nothing.second), R"("")");
}

TEST(RepliesEntities, TreeTheWriterRejectsIsLoggedAndGivesWhatWasWritten) {
  captured_log log;
  vxm_payloads payloads;
  // The node vm gets a value here and a child on the next line, and the JSON writer refuses a node
  // that has both.
  payloads.entities_desc.put("vm", "value");
  payloads.entities_desc.put("vm.name", "child of a node with a value");
  const VXGUI::ResultPair result = run("SEND ENTITIES DESC", payloads, log.route());
  EXPECT_EQ(result.first, Success);
  // The result still succeeds and holds what was written before the refusal, which here is
  // nothing.
  EXPECT_EQ(json_of(result.second), R"("")");
  bool reported = false;
  for (const captured_log::line& line : log.lines()) {
    // The critical message must name requestOfString and carry the parser's error prefix; its
    // position among the messages is not checked.
    if (line.type == vx_diagnostics::message_type::critical &&
        line.text.find("VXGUI::requestOfString") != std::string::npos &&
        line.text.find("Json parser error occurred: ") != std::string::npos) {
      reported = true;
    }
  }
  EXPECT_TRUE(reported);
}

TEST(RepliesMail, NodesWithoutTheirKeyAreSkipped) {
  vxm_payloads payloads;
  // Users need an email key; the node with only a name is skipped without failing.
  payloads.email_users.push_back({"", leaves({{"name", "no address"}})});
  payloads.email_users.push_back({"", leaves({{"email", "a@example.org"}})});
  // A folder with only full_name is skipped, while one with a name but no full_name fails in the
  // next test, so name decides whether a folder is read.
  payloads.mailbox_folders.push_back({"", leaves({{"full_name", "/Orphan"}})});
  payloads.mailbox_folders.push_back({"", leaves({{"name", "Sent"}, {"full_name", "/Sent"}})});
  // A message's name is its node key, not a leaf; the node without path is skipped.
  payloads.mailbox_messages.push_back({"m1", leaves({{"subject", "no path"}})});
  payloads.mailbox_messages.push_back({"m\xc3\xa9", leaves({{"path", "/Sent/2.eml"}})});
  EXPECT_EQ(json_of(run("SEND LIST OF EMAIL USERS", payloads).second), R"(["a@example.org"])");
  EXPECT_EQ(json_of(run("SEND LIST OF MAILBOX FOLDERS", payloads).second),
            R"({"fullNames":["/Sent"],"names":["Sent"]})");
  EXPECT_EQ(json_of(run("SEND LIST OF MAILBOX MESSAGES", payloads).second),
            "{\"names\":[\"m\xc3\xa9\"],\"paths\":[\"/Sent/2.eml\"]}");

  vxm_payloads empty;
  EXPECT_EQ(json_of(run("SEND LIST OF EMAIL USERS", empty).second), "[]");
  EXPECT_EQ(json_of(run("SEND LIST OF MAILBOX FOLDERS", empty).second),
            R"({"fullNames":[],"names":[]})");
}

// A folder with a name but no full name used to escape as an uncaught exception.
TEST(RepliesMail, FolderWithoutFullNameIsAFailureNamingIt) {
  vxm_payloads payloads;
  payloads.mailbox_folders.push_back({"", leaves({{"name", "Inbox"}})});
  const VXGUI::ResultPair result = run("SEND LIST OF MAILBOX FOLDERS", payloads);
  EXPECT_EQ(result.first, Failure);
  EXPECT_EQ(utf8_of(result.second),
            R"(A node of the payload mailbox_folders lacks the key "full_name")");
}

// The result writes its document from the payload's bytes, which it keeps
// after the exchange is gone; it writes the same bytes every time.
TEST(RepliesPayloadResults, OutliveTheExchangeAndWriteAlike) {
  vxm_payloads payloads;
  payloads.catalog = {{"/", 0}, {"/a", 0}};
  payloads.mtx_status = mtx_report("Storage Changer /dev/sg3:1 Drives, 4 Slots");
  payloads.lsscsi_devices = {device("c0", "mediumx")};
  // A changer with nothing set must still give a result other than Failure.
  payloads.ext_lsscsi_devices = {vx_ext_lsscsi()};
  // add_child returns the new "Files" node, and the file is pushed onto it.
  payloads.file_listing.add_child("Files", ptree()).push_back({"", file_node("a")});
  payloads.granular_restore_files.push_back({"", granular_node("2")});
  payloads.entities_desc.put("a", "b");
  payloads.task_log = "log";
  payloads.backup_parameters = {"x"};
  payloads.header_labels = {"h"};
  // Each reply reads one of the payloads filled above, so every kind of row in this file takes
  // part.
  for (const char* reply :
       {"LOOK CATALOG", "SEND REQUESTED MTX STATUS", "SEND REQUESTED LSSCSI",
        "SEND REQUESTED EXT LSSCSI", "SEND FILE LISTING", "SEND FILES FOR GRANULAR RESTORE",
        "SEND ENTITIES DESC", "SEND SERVER TASK LOG", "LOOK MODULE BACKUP PARAMETERS LIST",
        "LOOK MODULE HEADER LABELS"}) {
    VXGUI::ResultPair result;
    {
      // The bodies live only inside this block, so json_of below writes from bytes the result
      // keeps for itself after the exchange is gone.
      const vx_wire::received_payloads bodies = archive_oracle::payload_bodies(payloads);
      result = VXGUI::interpretReply(reply, "", bodies);
    }
    // This is the first write of the document; the second write below must give the same text.
    const std::string first = json_of(result.second);
    EXPECT_NE(result.first, Failure) << reply;
    EXPECT_EQ(json_of(result.second), first) << reply;
  }
}

}  // namespace
