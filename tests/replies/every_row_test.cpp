// One case (at least) for every row of the dispatch order: the reply, the
// request and the payload members in, the outcome class, the exact kinds
// and the printed JSON out. Each case also names the test it must hit, so a
// fault in the order shows as the wrong number rather than a puzzling body.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reply_test_support.h"

namespace {

using namespace vx_test;
using VXGUI::Completed;
using VXGUI::Failure;
using VXGUI::ServerReply;
using VXGUI::Success;

// One parameter set for the suite: reply and request go to both matched_test and interpret, fill
// prepares the payloads, and outcome, shape and json are compared with the resulting pair. A row
// number may appear in more than one case, as 9, 10, 11 and 55 do, to cover a second input that
// reaches the same row.
struct row_case {
  // Row number that matched_test must return; it also starts the generated test name, so a routing
  // fault shows as a mismatch of two small integers.
  int test;
  // The cases show that text after the keyword does not stop a match: "SEND CLIENT TASK LOG 7"
  // reaches row 1 and "okay, done" reaches row 2. For many rows that trailing text carries the
  // value, e.g. "ACTUAL:1024" is printed as 1024 by row 18.
  std::string reply;
  // Empty in every case but rows 70 to 72, where the same reply "WRONG RECORD ID:5" is routed by
  // the request's prefix: the file-list and entities requests give the Failure about granular
  // restoration, while "LIST BACKUPS..." gives Success with the reply quoted.
  std::string request;
  // Sets payload members before interpretation; left as the empty none when the reply needs no
  // payload, which the test body checks before calling. Payload rows also appear with none where
  // the empty result is itself a case: row 9 gives "[]", row 11 two empty groups, row 10 a
  // Failure.
  std::function<void(vxm_payloads&)> fill;
  // Expected outcome class; the cases show it does not follow the wording alone. Rows 7, 16 to 18,
  // 26, 28, 29, 33, 118 and 119 give Completed, rows 52, 72 and 98 give Success despite their
  // wording, and rows 44 onward mostly give Failure.
  ServerReply outcome;
  // Name from shape_of for the payload's kind. Rows that print a payload member expect "written";
  // the others use "text", "texts", "int", "list(text)" or "list(list(texts,texts))", so the right
  // characters in the wrong kind still fail.
  std::string shape;
  // Exact output of json_of compared as a string, so spacing, key order and escapes count: row 50
  // expects two blanks after "signature:" because the blank sent in the reply is kept next to the
  // template's own, and row 114 expects the entities tree as one JSON string with escaped newlines
  // and four-space indents.
  std::string json;
};

// Empty std::function; it tests false, so cases using it leave the payloads default-constructed.
const std::function<void(vxm_payloads&)> none;

// Builds one vx_lsscsi through set(): the id is bracketed, vendor, model and revision are fixed,
// and both device paths append the id, so device("2", "mediumx", "LIB1") yields "[2]",
// "/dev/mediumx2" and "/dev/sg2" with "LIB1" last, as row 12's expected JSON shows.
vx_lsscsi device(const std::string& id, const std::string& type, const std::string& lun) {
  vx_lsscsi d;
  d.set("[" + id + "]", type, "VND", "MDL", "R1", "/dev/" + type + id, "/dev/sg" + id, lun);
  return d;
}

// Builds the whole table on each call; the suite calls it once through ValuesIn. A case's position
// is its index in the test name, so inserting a case renames every later one, while the row number
// still names the dispatch row.
std::vector<row_case> cases() {
  // Row 1 takes server and client task logs alike and expects the log as a one-element list with
  // colour sequences removed but the newline kept. In row 4 the first entry, "/home", is absent
  // from the expected list, and row 8 expects the cloud info pairs flattened to key, value, key,
  // value in the order given.
  return {
      {1, "SEND SERVER TASK LOG", "",
       [](vxm_payloads& p) { p.task_log = "started\n\x1b[0;32mok\x1b[0m"; }, Success, "written",
       R"(["started\nok"])"},
      {1, "SEND CLIENT TASK LOG 7", "", [](vxm_payloads& p) { p.task_log = "client"; }, Success,
       "written", R"(["client"])"},
      {2, "ok", "", none, Success, "list(text)", R"(["ok"])"},
      {2, "okay, done", "", none, Success, "list(text)", R"(["okay, done"])"},
      {3, "LOOK CLIENTS SUPPORTED CRYPTO ALGORITHMS", "",
       [](vxm_payloads& p) { p.crypto_algorithms = {"AES-256", "Kuznyechik"}; }, Success, "written",
       R"(["AES-256","Kuznyechik"])"},
      {4, "LOOK CATALOG", "",
       [](vxm_payloads& p) { p.catalog = {{"/home", 0}, {"/home/a", 0}, {"/home/b", 0}}; },
       Success, "written", R"(["/home/a","/home/b"])"},
      {5, "LOOK MODULE HEADER LABELS", "",
       [](vxm_payloads& p) { p.header_labels = {"Name", "Size"}; }, Success, "written",
       R"(["Name","Size"])"},
      {6, "LOOK MODULE RESOURCE LIST", "", [](vxm_payloads& p) { p.resource_list = {"db1"}; },
       Success, "written", R"(["db1"])"},
      {7, "BLOCK DEVICE STORAGE WAS ADDED IN POOL", "", none, Completed, "text",
       R"("Block device storage was added in pool")"},
      {8, "SEND CLOUND INFO", "",
       [](vxm_payloads& p) { p.cloud_info = {{"region", "eu"}, {"bucket", "b1"}}; }, Success,
       "written", R"(["region","eu","bucket","b1"])"},
      {9, "CLOUD BACKET LIST", "", [](vxm_payloads& p) { p.cloud_bucket_list = {"b1", "b2"}; },
       Success, "written", R"(["b1","b2"])"},
      {9, "CLOUD BACKET LIST", "", none, Success, "written", "[]"},
      {10, "SEND REQUESTED MTX STATUS", "",
       [](vxm_payloads& p) {
         // Four lines of changer status. The expected output is 2, then ["2"], then the lines
         // unchanged; the same row with no lines is a Failure with "Incorrect MTX status array"
         // rather than an empty list.
         p.mtx_status = {"  Storage Changer /dev/sg3:1 Drives, 2 Slots ( 1 Import/Export )",
                         "Data Transfer Element 0:Empty",
                         "      Storage Element 1:Full :VolumeTag=A00001",
                         "      Storage Element 2 IMPORT/EXPORT:Empty"};
       },
       Success, "written",
       R"j([2,["2"],["  Storage Changer /dev/sg3:1 Drives, 2 Slots ( 1 Import/Export )",)j"
       R"("Data Transfer Element 0:Empty","      Storage Element 1:Full :VolumeTag=A00001",)"
       R"("      Storage Element 2 IMPORT/EXPORT:Empty"]])"},
      {10, "SEND REQUESTED MTX STATUS", "", none, Failure, "text",
       R"("Incorrect MTX status array")"},
      {11, "SEND REQUESTED LSSCSI", "",
       [](vxm_payloads& p) {
         // A changer and a tape drive. Each expected group is a leading 1 and a field list: the
         // changer's list ends with "robot_serial_number0" where the lun "c" was given, and the
         // drive's list starts with that same name and ends with "tape_serial_number0" and an
         // empty item. With no devices both groups are [0,[]].
         p.lsscsi_devices = {device("1:0:0:0", "mediumx", "c"), device("1:0:1:0", "tape", "t")};
       },
       Success, "written",
       R"([[1,["[1:0:0:0]","mediumx","VND","MDL","R1","/dev/mediumx1:0:0:0","/dev/sg1:0:0:0",)"
       R"("robot_serial_number0"]],[1,["robot_serial_number0","[1:0:1:0]","tape","VND","MDL",)"
       R"("R1","/dev/tape1:0:1:0","/dev/sg1:0:1:0","tape_serial_number0",""]]])"},
      {11, "SEND REQUESTED LSSCSI", "", none, Success, "written",
       "[[0,[]],[0,[]]]"},
      {12, "SEND REQUESTED EXT LSSCSI", "",
       [](vxm_payloads& p) {
         // One extended entry: a medium changer plus a map of drives keyed by name.
         vx_ext_lsscsi changer;
         // The lun "LIB1" is printed last in the changer's group and again as the first item of
         // the drive's group.
         changer.Get_medium() = device("2", "mediumx", "LIB1");
         // The map key "d0" follows the drive's lun "DRV1" and ends its group.
         changer.Get_drives()["d0"] = device("3", "tape", "DRV1");
         // One element gives one changer group and one drive group, each with a leading 1.
         p.ext_lsscsi_devices = {changer};
       },
       Success, "written",
       R"([[1,["[2]","mediumx","VND","MDL","R1","/dev/mediumx2","/dev/sg2","LIB1"]],)"
       R"([1,["LIB1","[3]","tape","VND","MDL","R1","/dev/tape3","/dev/sg3","DRV1","d0"]]])"},
      {13, "TASK WAS KILLED", "", none, Success, "text", R"("Task was killed")"},
      {14, "REQUEST MEDIA SERVER KILL TASK", "", none, Success, "text",
       R"("The task is in the kill process")"},
      {15, "SEND FILE LISTING", "",
       [](vxm_payloads& p) {
         // The expected output lists the values in the order filename, owner, size, date, time,
         // permissions after a leading 1, the same order as given here.
         ptree files;
         files.push_back({"", leaves({{"filename", "a.txt"}, {"owner", "root"}, {"size", "12"},
                                      {"date", "2024-01-02"}, {"time", "10:00"},
                                      {"permissions", "rw-r--r--"}})});
         // The entries are placed under the "Files" child of the listing tree.
         p.file_listing.add_child("Files", files);
       },
       Success, "written",
       R"([1,["a.txt","root","12","2024-01-02","10:00","rw-r--r--"]])"},
      {16, "PATH WAS ADDED IN POOL", "", none, Completed, "text",
       R"("The path is added successfully")"},
      {17, "BLOCK DEVICE WAS DELETED FROM STORAGE CONFIGURATION", "", none, Completed, "text",
       R"("Block device is deleted")"},
      {18, "BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL:1024", "", none, Completed, "text",
       R"("Block device size was increased to actual: 1024")"},
      {19, "MODULE AT CLIENT SUPPORTS ARCHIVING", "", none, Success, "text", R"("Supports")"},
      {20, "MODULE AT CLIENT DOESNT SUPPORT ARCHIVING: pg", "", none, Success, "text",
       R"("MODULE AT CLIENT DOESNT SUPPORT ARCHIVING: pg")"},
      {21, "TASK PAUSED", "", none, Success, "text", R"("Task is paused")"},
      {22, "TASK WAS ADDED TO QUEUE:42", "", none, Success, "text",
       R"("Task 42 was added to a queue")"},
      {23, "TASK CONTINUE WORKING", "", none, Success, "text", R"("Task is continued")"},
      {24, "SEND TASKS PROGRESS:12:SEPARATE:-1", "", none, Success, "text", R"("12:0")"},
      {25, "TAPE LIBRARY SERVICE TASK WAS CREATED IN THE QUEUE", "", none, Success, "text",
       R"("Tape library task was created in the queue")"},
      {26, "TAPE LIBRARY SERVICE TASK WAS DECLINED", "", none, Completed, "text",
       R"("Tape library task was declined")"},
      {27, "CLIENT ALIVE TIMEOUT:PWD_SEPARATE:300", "", none, Success, "text", R"("300")"},
      {28, "TAPE LIBRARY SYNC SUCCEEDED", "", none, Completed, "text",
       R"("Tape library synchronization was completed successfully")"},
      {29, "IMPORT CARTRIGE SUCCEEDED", "", none, Completed, "text",
       R"("The cartridge was imported successfully")"},
      {30, "CHANGE TAPE LIBRARY CARTRIDGES SUCCEEDED", "", none, Success, "text",
       R"("Pool changing operation was completed successfully for all cartridges.")"},
      {31, "SERVER MSG ADD TAPE CARTRIDGE SUCCEEDED:7", "", none, Success, "text",
       R"("Tape cartridge was added successfully.")"},
      {32, "SERVER MSG REMOVE TAPE CARTRIDGES SUCCEEDED:7", "", none, Success, "text",
       R"("Tape cartridges were removed successfully.")"},
      {33, "TAPE LIBRARY WAS DELETED", "", none, Completed, "text",
       R"("Tape library was removed successfully")"},
      {34, "LOOK MODULE RESTORE PARAMETERS LIST", "",
       [](vxm_payloads& p) { p.restore_parameters = {"target", "overwrite"}; }, Success, "written",
       R"(["target","overwrite"])"},
      {35, "SEND BACKUP RESOURCES", "", [](vxm_payloads& p) { p.backup_resources = {"/etc"}; },
       Success, "written", R"(["/etc"])"},
      {36, "SEND FILES FOR GRANULAR RESTORE", "",
       [](vxm_payloads& p) {
         // The expected object joins device and file_path into "/sda1/etc/hosts" and drops the
         // device key, shows type "2" as "file", and lists keys in alphabetical order rather than
         // the order given here.
         p.granular_restore_files.push_back(
             {"", leaves({{"device", "sda1"}, {"file_path", "/etc/hosts"}, {"id", "5"},
                          {"repository_id", "9"}, {"size", "120"}, {"type", "2"},
                          {"owner", "root"}, {"repository_created_at", "2024-01-01"},
                          {"updated_at", "2024-01-02"}, {"permissions", "rw-r--r--"}})});
       },
       Success, "written",
       R"([{"file_path":"/sda1/etc/hosts","id":"5","owner":"root","permissions":"rw-r--r--",)"
       R"("repository_created_at":"2024-01-01","repository_id":"9","size":"120","type":"file",)"
       R"("updated_at":"2024-01-02"}])"},
      {37, "BACKUP TASKS IN PROGRESS BY REPOSITORY CHAIN:a:SEPARATE:b", "", none, Success,
       "list(list(texts,texts))", R"([[["b"],["a"]]])"},
      {38, "VXM AUTH LDAP TEST OK", "", none, Success, "text", R"("VXM AUTH LDAP TEST OK")"},
      {39, "VXM AUTH LDAP OK", "", none, Success, "text", R"("VXM AUTH LDAP OK")"},
      {40, "VXM GROUPS LDAP:admins,ops", "", none, Success, "text", R"("admins,ops")"},
      {41, "I am Velarion server: 2.7.0", "", none, Success, "text",
       R"("I am Velarion server: 2.7.0")"},
      {42, "VX SUITABLE CLIENT FOR CUSTOM RESTORE:17", "", none, Success, "int", "17"},
      {43, "LOOK MODULE BACKUP PARAMETERS LIST", "",
       [](vxm_payloads& p) { p.backup_parameters = {"{\"a\":", "1}"}; }, Success, "written",
       R"("{\"a\":1}")"},
      {44, "WRONG RESOURCE TYPE OR THERE IS NO ALIAS", "", none, Failure, "text",
       R"("Wrong resource type or alias name for restore parameters.")"},
      {45, "INVALID EXTRA MODULE PARAMETER:x", "", none, Failure, "text",
       R"("Invalid extra module parameter.")"},
      {46, "UNABLE_USE_RELATIVE_PATH", "", none, Failure, "text",
       R"("It is not possible to add a folder using a relative path")"},
      {47, "PATH WITH SAME UUID EXISTS IN POOL", "", none, Failure, "text",
       R"("It is not possible to add a folder because the chosen UUID is already in use")"},
      {48, "FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE: /dev/sdb1 ext4", "", none, Failure, "text",
       R"("Current block device already has a file system: /dev/sdb1 ext4")"},
      {49, "VELARION BLOCK DEVICE SIGNATURE EXISTS /dev/sdc", "", none, Failure, "text",
       R"("Block device can't be added. It has file system already. VELARION BLOCK DEVICE SIGNATURE EXISTS")"},
      {50, "BLOCK DEVICE EXISTS IN POOL WITH SIGNATURE: abc", "", none, Failure, "text",
       R"("Block device is associated with pool already and has signature:  abc")"},
      {51, "UNABLE TO INCREASE BLOCK DEVICE SIZE:no space:left", "", none, Failure, "text",
       R"("Unable to increase block device size: no space")"},
      {52, "CLEANING OF BLOCK DEVICE WAS KILLED:/dev/sdb", "", none, Success, "text",
       R"("Cleaning of block device was killed")"},
      {53, "UNABLE TO KILL CLEANING OF BLOCK DEVICE:/dev/sdb", "", none, Failure, "text",
       R"("Unable to kill cleaning of block device")"},
      {54, "REQUEST_TIMEDOUT after 30 s", "", none, Failure, "text",
       R"("Response time from server expired. REQUEST_TIMEDOUT")"},
      {55, "WRONG TASK ID", "", none, Failure, "text", R"("There is no task in the task queue")"},
      {55, "NO SERVER TASK LOG 5", "", none, Failure, "text",
       R"("There is no task in the task queue")"},
      {56, "TASK WAS COMPLITED EARLY. STATUS: done", "", none, Failure, "text",
       R"("There is no reason to kill this task. It was completed earlier with the status:  done")"},
      {57, "WRONG CLIENT ID:12", "", none, Failure, "text",
       R"("Internal server error: This task belongs to wrong client id: 12")"},
      {58, "UNABLE TO KILL TASK", "", none, Failure, "text",
       R"("Unable to kill this task on the client side, sorry")"},
      {59, "UNABLE TO PUT ON PAUSE TASK", "", none, Failure, "text",
       R"("Unable to put on pause current task")"},
      {60, "UNABLE TO PUT ON PAUSE SERVICE TASK", "", none, Failure, "text",
       R"("Unable to put on pause current service task")"},
      {61, "UNABLE TO CONTINUE WORKING TASK", "", none, Failure, "text",
       R"("Unable to continue current task")"},
      {62, "UNABLE TO CONTINUE WORKING SERVICE TASK", "", none, Failure, "text",
       R"("Unable to continue current service task")"},
      {63, "WRONG REPLY from agent", "", none, Failure, "text",
       R"("Wrong client's reply:  from agent")"},
      {64, "MEDIA SERVER IS UNREACHABLE", "", none, Failure, "text",
       R"("Media server is unreachable")"},
      {65, "CLIENT IS UNREACHABLE", "", none, Failure, "text", R"("Client is unreachable")"},
      {66, "WRONG BLOCK DEVICE /dev/x", "", none, Failure, "text", R"("Wrong block device")"},
      {67, "WRONG MEDIA SERVER ID", "", none, Failure, "text", R"("Wrong media server id")"},
      {68, "ERROR: INTERNAL SERVER ERROR 500", "", none, Failure, "text",
       R"("Internal server error: ERROR: INTERNAL SERVER ERROR 500")"},
      {69, "FAIL: VXM VELARION DATABASE DOESNT OPEN", "", none, Failure, "text",
       R"("Error occurred while getting file_listing from server: FAIL: VXM VELARION DATABASE DOESNT OPEN")"},
      {70, "WRONG RECORD ID:5", "GET FILE LIST RECORD ID:5admin:PWD_SEPARATE:pw", none, Failure,
       "text", R"("Granular restoration is unavailable for current backup.")"},
      {71, "WRONG RECORD ID:5", "GET ENTITIES DESC RECORD ID:5admin:PWD_SEPARATE:pw", none,
       Failure, "text", R"("Granular restoration is unavailable for current backup.")"},
      {72, "WRONG RECORD ID:5", "LIST BACKUPSadmin:PWD_SEPARATE:pw", none, Success, "text",
       R"("Server has no data about file listing: WRONG RECORD ID:5")"},
      {73, "THIS PATH EXISTS IN THE POOL", "", none, Failure, "text",
       R"("Current path exists in pool already")"},
      {74, "PATH DOESNT EXIST", "", none, Failure, "text",
       R"("The path doesn't exist at media server")"},
      {75, "PATH IS NOT A DIRECTORY", "", none, Failure, "text",
       R"("The path at media server is not a directory")"},
      {76, "UNABLE USE ROOT PATH", "", none, Failure, "text",
       R"("Unable to use / as Velarion storage directory")"},
      {77, "TAPE LIBRARY SYNC FAILED", "", none, Failure, "text",
       R"("Synchronization with tape library has failed")"},
      {78, "IMPORT CARTRIGE FAILED", "", none, Failure, "text", R"("Cartridge import was failed")"},
      {79, "TAPE LIBRARY IO SLOT IS EMPTY", "", none, Failure, "text",
       R"("The import/export slot of the tape library is empty")"},
      {80, "CARTRIGE IS OUT OF THE LIBRARY", "", none, Failure, "text",
       R"("The cartridge is outside the tape library")"},
      {81, "WRONG POOL TO IMPORT TAPE CARTRIGE", "", none, Failure, "text",
       R"("Something is wrong with the tape library pool")"},
      {82, "CANT GET FSSTAT INFO FOR LTFS", "", none, Failure, "text",
       R"("FSSTAT utulity error has occurred during cartridge import")"},
      {83, "CHANGE ANY TAPE LIBRARY CARTRIDGES FAILED:A1:SEPARATE:A2", "", none, Failure, "text",
       R"("Pool changing operation was failed for several cartridges. List of cartridges: A1, A2")"},
      {84, "SERVER MSG ADD TAPE CARTRIDGE FAILED:busy", "", none, Failure, "text",
       R"("Tape cartridge adding operation was failed: busy")"},
      {85, "SERVER MSG REMOVE TAPE CARTRIDGES FAILED:A1:SEPARATE:A2", "", none, Failure, "text",
       R"("Removing operation was failed for several cartridges.\n A1, A2")"},
      {86, "TAPE LIBRARY SYNC UNKNOWN VOLUME TAG", "", none, Failure, "text",
       R"("Tape library contains unregistered cartrige. Please add it to library manually")"},
      {87, "TAPE LIBRARY SYNC WRONG CONFIGURATION", "", none, Failure, "text",
       R"("Data base contains incorrect tape library configuration")"},
      {88, "TAPE LIBRARY SYNC MTX STATUS IS EMPTY", "", none, Failure, "text",
       R"("MTX function has no data about current tape library")"},
      {89, "TAPE LIBRARY SYNC MTX STATUS WRONG DEFINITION", "", none, Failure, "text",
       R"("MTX function has incorrect data about current tape library")"},
      {90, "TAPE LIBRARY SYNC NO TAPE IN SLOTS", "", none, Failure, "text",
       R"("Incorrect slot info for one or several cartriges")"},
      {91, "CANT DELETE. ACTIVE TASKS EXISTS:7:SEPARATE:9", "", none, Failure, "text",
       R"("There are active tasks for current tape librarary. List of tasks: 7,9")"},
      {92, "TAPE LIBRARY DELETING FAILED", "", none, Failure, "text",
       R"("An error occurred during tape library removing.")"},
      {93, "UNABLE DELETE BLOCK DEVICE FROM CONFIGURATION:/dev/sdb", "", none, Failure, "text",
       R"("Unable to delete block device")"},
      {94, "CLOUD IS UNREACHABLE", "", none, Failure, "text",
       R"("Cloud with current parameters is unreachable")"},
      {95, "MEDIA SERVER HAS NOT ANY TAPE DRIVE OR MEDIUM CHANGER", "", none, Failure, "text",
       R"("Despite the presence of a tape library pool, there is no possibility of connecting )"
       R"(robots or tape drives on this media server. Please check the condition of the tape )"
       R"(library on the selected media server.")"},
      {96, "SRV_VXM_MSG_WRONG_POOL_ID 12", "", none, Failure, "text", R"("Wrong pool ID:  12")"},
      {97, "WRONG ARGUMENTS", "", none, Failure, "text",
       R"("Wrong arguments for service tasks priorities request.")"},
      {98, "CANT ADD INVENTORY TASK TO QUEUE:lib1", "", none, Success, "list(text)",
       R"(["CANT ADD INVENTORY TASK TO QUEUE:lib1"])"},
      {99, "MEDIA SERVER ERROR GET EXT INFO TAPE DRIVE OR MEDIUM CHANGER", "", none, Failure,
       "text",
       R"("An error occurred during request about connected robots or tape drives on this media )"
       R"(server.Please check library configuration on the selected media server.")"},
      {100, "CANT FORMAT BACKUPS EXISTS", "", none, Failure, "text",
       R"("The current cartridge cannot be formatted because it contains backups.")"},
      {101, "CANT FORMAT BACKUPS IN PROGRESS", "", none, Failure, "text",
       R"("The current cartridge cannot be formatted because backups are currently being written to it.")"},
      {102, "CANT FORMAT CARTIRGE WITH FROZEN OR SUSPENDED STATUS", "", none, Failure, "text",
       R"("The cartridge in FROZEN or SUSPENDED states cannot be formatted.")"},
      {103, "CANT EXPORT TASKS RUN:4:SEPARATE:5", "", none, Failure, "text",
       R"("The cartridge cannot be exported because there are running tasks in the queue for )"
       R"(this cartridge. List of tasks: 4:SEPARATE:5")"},
      {104, "CANT ERASE INCREMENTS EXISTS", "", none, Failure, "text",
       R"("The current cartridge cannot be erased because it contains incremental backups.")"},
      {105, "CANT FORMAT CLEANING CARTRIGE", "", none, Failure, "text",
       R"("A cleaning cartridge cannot be formatted")"},
      {106, "VXM LDAP SERVER DOESNT OPEN ldap://x", "", none, Failure, "text",
       R"("LDAP server doesn`t open:  ldap://x")"},
      {107, "VXM AUTH LDAP WRONG:bad password", "", none, Failure, "text",
       R"("LDAP authentification failed: bad password")"},
      {108, "VXM AUTH WRONG", "", none, Failure, "text",
       R"("Something is wrong with VXM authorisation.")"},
      {109, "CANT USE DYNAMIC POOL", "", none, Failure, "text", R"("Dynamic pool is blocked")"},
      {110, "DATABASE REQUEST FAILED", "", none, Failure, "text",
       R"("Something was wrong with server's request to DB.")"},
      {111, "NOT CONNECTION TO SECRET STORAGE:", "", none, Failure, "text",
       R"("There is no connection to the secret storage.")"},
      {112, "EMPTY SECRET STORAGE:", "", none, Failure, "text",
       R"("There is no data inside the secret storage.")"},
      {113, "DYNAMIC POOL UNAVAILABLE", "", none, Failure, "text", R"("Dynamic pool unavailable")"},
      {114, "SEND ENTITIES DESC", "",
       [](vxm_payloads& p) { p.entities_desc.put("name", "vm1"); }, Success, "written",
       R"("{\n    \"name\": \"vm1\"\n}\n")"},
      {115, "NO SUCH ENTITIES DESC IN THIS MEDIA:12", "", none, Failure, "text",
       R"("Sending entities failed: :12")"},
      {116, "CANT ADD MOVE META TASK TO QUEUE", "", none, Failure, "text",
       R"("Can`t add a task of moving metadata to the queue.")"},
      {117, "CANT ADD MOVE TASK TO QUEUE", "", none, Failure, "text",
       R"("Can`t add a task of moving backup to the queue.")"},
      {118, "ALL MOVE META TASKS ADDED TO QUEUE", "", none, Completed, "text",
       R"("All tasks of moving metadata are added to the queue.")"},
      {119, "MOVE META TASK ADDED TO QUEUE", "", none, Completed, "text",
       R"("Move metadata task added to queue")"},
      {120, "MOVE TASK ADDED TO QUEUE", "", none, Success, "text",
       R"("Task of moving backup added to the queue")"},
      {121, "WRONG REPOSITORY ID", "", none, Failure, "text", R"("Wrong repository id")"},
      {122, "VX CLIENT FOR CUSTOM RESTORE NOT FOUND", "", none, Failure, "text",
       R"("Couldn't find suitable client for restore")"},
      {123, "SRV MSG CANT SWITCH TAPE ANY LIBRARY CARTRIDGE STATUS:5,6", "", none, Failure, "text",
       R"("Can't switch status for tape library cartridge(s) with following IDs: 5,6")"},
      {124, "REPORT ACTION DONE", "", none, Success, "text", R"("REPORT ACTION DONE")"},
      {125, "REPORT ACTION FAILURE:no such report", "", none, Failure, "text",
       R"("no such report")"},
      {126, "CEF REPORTING DONE", "", none, Success, "text",
       R"("Operation on reporting point finished successfully")"},
      {127, "CEF REPORTING INFO:a:PWD_SEPARATE:b", "", none, Success, "texts", R"(["a","b"])"},
      {128, "CEF REPORTING FAILURE:timeout", "", none, Failure, "text",
       R"("Operation on reporting point failed\ntimeout")"},
      {129, "SEND HEALTH CHECK RESULTS", "",
       [](vxm_payloads& p) { p.health_check_results = "disk: ok, \xc3\xa9t\xc3\xa9"; }, Success,
       "written", "\"disk: ok, \xc3\xa9t\xc3\xa9\""},
      {130, "SEND LIST OF EMAIL USERS", "",
       [](vxm_payloads& p) {
         // Child keys u1 to u3 are not printed; only email values are.
         p.email_users.push_back({"u1", leaves({{"email", "a@example.org"}})});
         // u2 has no email and is absent from the expected list rather than showing as an empty
         // item.
         p.email_users.push_back({"u2", leaves({{"name", "b"}})});
         // Insertion order is kept in the output.
         p.email_users.push_back({"u3", leaves({{"email", "c@example.org"}})});
       },
       Success, "written", R"(["a@example.org","c@example.org"])"},
      {131, "SEND LIST OF MAILBOX FOLDERS", "",
       [](vxm_payloads& p) {
         // Expected output is an object of two parallel arrays, names and fullNames.
         p.mailbox_folders.push_back({"", leaves({{"name", "Inbox"}, {"full_name", "/Inbox"}})});
         // This folder has a full name but no name; the expected output leaves it out of both
         // arrays, so they stay the same length.
         p.mailbox_folders.push_back({"", leaves({{"full_name", "/Orphan"}})});
       },
       Success, "written",
       R"({"fullNames":["/Inbox"],"names":["Inbox"]})"},
      {132, "SEND LIST OF MAILBOX MESSAGES", "",
       [](vxm_payloads& p) {
         // Message names come from the child keys and paths from each child's "path" value, both
         // in insertion order.
         p.mailbox_messages.push_back({"m1", leaves({{"path", "/Inbox/1.eml"}})});
         p.mailbox_messages.push_back({"m2", leaves({{"path", "/Inbox/2.eml"}})});
       },
       Success, "written",
       R"({"names":["m1","m2"],"paths":["/Inbox/1.eml","/Inbox/2.eml"]})"},
  };
}

// Parameterised fixture with no setup of its own; every row_case becomes one test.
class RepliesEveryRow : public ::testing::TestWithParam<row_case> {};

// Checks routing before the result, so a case landing on the wrong row reports the number mismatch
// first.
TEST_P(RepliesEveryRow, BuildsItsResultPair) {
  const row_case& c = GetParam();
  // EXPECT rather than ASSERT: the result checks still run when the row number is wrong, showing
  // what the other row produced.
  EXPECT_EQ(matched_test(c.reply, c.request), c.test);
  // Fresh payloads per case, so members filled by one case never reach another.
  vxm_payloads payloads;
  if (c.fill) c.fill(payloads);
  // Same reply and request as matched_test, plus the payloads; the pair holds the outcome class
  // first and the payload second.
  const VXGUI::ResultPair result = interpret(c.reply, c.request, payloads);
  EXPECT_EQ(result.first, c.outcome);
  // Kind is checked apart from the JSON because rows of different kinds can print the same text,
  // e.g. row 129 ("written") and row 7 ("text") both print one JSON string.
  EXPECT_EQ(shape_of(result.second), c.shape);
  EXPECT_EQ(json_of(result.second), c.json);
}

// The lambda gives each generated test its name.
INSTANTIATE_TEST_SUITE_P(Replies, RepliesEveryRow, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<row_case>& info) {
                           // Names look like test_9_case_<index>; the index keeps them unique
                           // where one row has several cases, and both parts use only letters,
                           // digits and underscores as gtest requires.
                           return "test_" + std::to_string(info.param.test) + "_case_" +
                                  std::to_string(info.index);
                         });

}  // namespace
