/*
 * Routes each server reply to the row that turns it into an outcome and a message. A fixed table
 * of keyword tests is walked from the top, and the first test that fits names the row. Prefix
 * tests look at the decoded reply text and substring tests at the raw reply bytes; one kind also
 * needs a text in the request that produced the reply. A row either calls one of the reply_rows
 * builders or returns a translated fixed message. A compile-time check keeps each test's number
 * equal to its position.
 */
#include "replies/dispatch_order.h"

#include <string_view>

#include "records/wire_texts.h"
#include "replies/catalogue_replies.h"
#include "replies/server_replies.h"
#include "replies/storage_replies.h"
#include "replies/tape_device_tables.h"
#include "replies/tape_library_replies.h"
#include "replies/task_replies.h"

namespace VXGUI {

namespace {

// Short names for the three test kinds, so each table row fits; starts compares the start of the
// decoded reply, while contains searches the raw reply anywhere.
constexpr test_kind starts = test_kind::starts_with;
constexpr test_kind contains = test_kind::contains;
constexpr test_kind contains_with_request = test_kind::contains_with_request;

// First match wins. The contains tests answer every later reply that holds
// their keyword, and the three "WRONG RECORD ID:" tests are one decision in
// which the request picks the row: keep this order.
constexpr std::array<dispatch_test, dispatch_test_count> order{{
    {1, starts, vx_wire::send_server_task_log, vx_wire::send_client_task_log, reply_rows::task_log},
    {2, starts, "ok", nullptr, reply_rows::ok},
    {3, starts, vx_wire::look_clients_supported_crypto_algorithms, nullptr, reply_rows::crypto_algorithms},
    {4, starts, vx_wire::look_catalog, nullptr, reply_rows::catalogue},
    {5, starts, vx_wire::look_module_header_labels, nullptr, reply_rows::header_labels},
    {6, starts, vx_wire::look_module_resource_list, nullptr, reply_rows::resource_list},
    {7, starts, "BLOCK DEVICE STORAGE WAS ADDED IN POOL", nullptr,
     fixed(Completed, "Block device storage was added in pool")},
    {8, starts, vx_wire::send_cloud_info, nullptr, reply_rows::cloud_info},
    {9, starts, vx_wire::cloud_bucket_list, nullptr, reply_rows::cloud_bucket_list},
    {10, starts, vx_wire::send_requested_mtx_status, nullptr, reply_rows::mtx_status},
    {11, starts, vx_wire::send_requested_lsscsi, nullptr, reply_rows::scsi_device_table},
    {12, starts, vx_wire::send_requested_ext_lsscsi, nullptr, reply_rows::ext_scsi_device_table},
    {13, starts, "TASK WAS KILLED", nullptr, fixed(Success, "Task was killed")},
    {14, starts, "REQUEST MEDIA SERVER KILL TASK", nullptr, fixed(Success, "The task is in the kill process")},
    {15, contains, vx_wire::send_file_listing, nullptr, reply_rows::file_listing},
    {16, starts, "PATH WAS ADDED IN POOL", nullptr, fixed(Completed, "The path is added successfully")},
    {17, starts, "BLOCK DEVICE WAS DELETED FROM STORAGE CONFIGURATION", nullptr,
     fixed(Completed, "Block device is deleted")},
    {18, starts, "BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL:", nullptr, reply_rows::block_device_size_increased},
    {19, starts, "MODULE AT CLIENT SUPPORTS ARCHIVING", nullptr, fixed(Success, "Supports")},
    {20, starts, "MODULE AT CLIENT DOESNT SUPPORT ARCHIVING", nullptr, reply_rows::module_lacks_archiving},
    {21, starts, "TASK PAUSED", nullptr, fixed(Success, "Task is paused")},
    {22, starts, "TASK WAS ADDED TO QUEUE:", nullptr, reply_rows::task_added_to_queue},
    {23, starts, "TASK CONTINUE WORKING", nullptr, fixed(Success, "Task is continued")},
    {24, starts, "SEND TASKS PROGRESS:", nullptr, reply_rows::tasks_progress},
    {25, starts, "TAPE LIBRARY SERVICE TASK WAS CREATED IN THE QUEUE", nullptr,
     fixed(Success, "Tape library task was created in the queue")},
    {26, starts, "TAPE LIBRARY SERVICE TASK WAS DECLINED", nullptr,
     fixed(Completed, "Tape library task was declined")},
    {27, starts, "CLIENT ALIVE TIMEOUT", nullptr, reply_rows::client_alive_timeout},
    {28, starts, "TAPE LIBRARY SYNC SUCCEEDED", nullptr,
     fixed(Completed, "Tape library synchronization was completed successfully")},
    {29, starts, "IMPORT CARTRIGE SUCCEEDED", nullptr, fixed(Completed, "The cartridge was imported successfully")},
    {30, starts, "CHANGE TAPE LIBRARY CARTRIDGES SUCCEEDED", nullptr,
     fixed(Success, "Pool changing operation was completed successfully for all cartridges.")},
    {31, starts, "SERVER MSG ADD TAPE CARTRIDGE SUCCEEDED:", nullptr,
     fixed(Success, "Tape cartridge was added successfully.")},
    {32, starts, "SERVER MSG REMOVE TAPE CARTRIDGES SUCCEEDED:", nullptr,
     fixed(Success, "Tape cartridges were removed successfully.")},
    {33, starts, "TAPE LIBRARY WAS DELETED", nullptr, fixed(Completed, "Tape library was removed successfully")},
    {34, starts, vx_wire::look_module_restore_parameters_list, nullptr, reply_rows::restore_parameters},
    {35, starts, vx_wire::send_backup_resources, nullptr, reply_rows::backup_resources},
    {36, starts, vx_wire::send_files_for_granular_restore, nullptr, reply_rows::granular_restore_files},
    {37, starts, "BACKUP TASKS IN PROGRESS BY REPOSITORY CHAIN:", nullptr, reply_rows::tasks_on_repository_chain},
    {38, starts, "VXM AUTH LDAP TEST OK", nullptr, fixed(Success, "VXM AUTH LDAP TEST OK")},
    {39, starts, "VXM AUTH LDAP OK", nullptr, fixed(Success, "VXM AUTH LDAP OK")},
    {40, starts, "VXM GROUPS LDAP:", nullptr, reply_rows::ldap_groups},
    {41, starts, vx_wire::server_version_keyword, nullptr, reply_rows::server_identity},
    {42, starts, "VX SUITABLE CLIENT FOR CUSTOM RESTORE:", nullptr, reply_rows::custom_restore_client},
    {43, starts, vx_wire::look_module_backup_parameters_list, nullptr, reply_rows::backup_parameters},
    {44, starts, "WRONG RESOURCE TYPE OR THERE IS NO ALIAS", nullptr,
     fixed(Failure, "Wrong resource type or alias name for restore parameters.")},
    {45, starts, "INVALID EXTRA MODULE PARAMETER:", nullptr, fixed(Failure, "Invalid extra module parameter.")},
    {46, starts, "UNABLE_USE_RELATIVE_PATH", nullptr,
     fixed(Failure, "It is not possible to add a folder using a relative path")},
    {47, starts, "PATH WITH SAME UUID EXISTS IN POOL", nullptr,
     fixed(Failure, "It is not possible to add a folder because the chosen UUID is "
                               "already in use")},
    {48, starts, "FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE: ", nullptr, reply_rows::filesystem_on_block_device},
    {49, starts, "VELARION BLOCK DEVICE SIGNATURE EXISTS", nullptr,
     fixed(Failure, "Block device can't be added. It has file system already. %1",
           u"VELARION BLOCK DEVICE SIGNATURE EXISTS")},
    {50, starts, "BLOCK DEVICE EXISTS IN POOL WITH SIGNATURE: ", nullptr, reply_rows::block_device_in_pool},
    {51, starts, "UNABLE TO INCREASE BLOCK DEVICE SIZE:", nullptr, reply_rows::unable_to_increase_block_device},
    {52, starts, "CLEANING OF BLOCK DEVICE WAS KILLED:", nullptr,
     fixed(Success, "Cleaning of block device was killed")},
    {53, starts, "UNABLE TO KILL CLEANING OF BLOCK DEVICE:", nullptr,
     fixed(Failure, "Unable to kill cleaning of block device")},
    {54, starts, "REQUEST_TIMEDOUT", nullptr,
     fixed(Failure, "Response time from server expired. %1", u"REQUEST_TIMEDOUT")},
    {55, starts, "WRONG TASK ID", "NO SERVER TASK LOG", fixed(Failure, "There is no task in the task queue")},
    {56, starts, "TASK WAS COMPLITED EARLY. STATUS:", nullptr, reply_rows::task_completed_early},
    {57, starts, "WRONG CLIENT ID:", nullptr, reply_rows::task_of_wrong_client},
    {58, starts, "UNABLE TO KILL TASK", nullptr,
     fixed(Failure, "Unable to kill this task on the client side, sorry")},
    {59, starts, "UNABLE TO PUT ON PAUSE TASK", nullptr, fixed(Failure, "Unable to put on pause current task")},
    {60, starts, "UNABLE TO PUT ON PAUSE SERVICE TASK", nullptr,
     fixed(Failure, "Unable to put on pause current service task")},
    {61, starts, "UNABLE TO CONTINUE WORKING TASK", nullptr, fixed(Failure, "Unable to continue current task")},
    {62, starts, "UNABLE TO CONTINUE WORKING SERVICE TASK", nullptr,
     fixed(Failure, "Unable to continue current service task")},
    {63, starts, "WRONG REPLY", nullptr, reply_rows::wrong_client_reply},
    {64, starts, "MEDIA SERVER IS UNREACHABLE", nullptr, fixed(Failure, "Media server is unreachable")},
    {65, starts, "CLIENT IS UNREACHABLE", nullptr, fixed(Failure, "Client is unreachable")},
    {66, starts, "WRONG BLOCK DEVICE", nullptr, fixed(Failure, "Wrong block device")},
    {67, starts, "WRONG MEDIA SERVER ID", nullptr, fixed(Failure, "Wrong media server id")},
    {68, contains, "INTERNAL SERVER ERROR", nullptr, reply_rows::internal_server_error},
    {69, contains, "VXM VELARION DATABASE DOESNT OPEN", nullptr, reply_rows::database_not_open},
    {70, contains_with_request, "WRONG RECORD ID:", "GET FILE LIST RECORD ID:",
     fixed(Failure, "Granular restoration is unavailable for current backup.")},
    {71, contains_with_request, "WRONG RECORD ID:", "GET ENTITIES DESC RECORD ID:",
     fixed(Failure, "Granular restoration is unavailable for current backup.")},
    {72, contains, "WRONG RECORD ID:", nullptr, reply_rows::record_unknown},
    {73, starts, "THIS PATH EXISTS IN THE POOL", nullptr, fixed(Failure, "Current path exists in pool already")},
    {74, starts, "PATH DOESNT EXIST", nullptr, fixed(Failure, "The path doesn't exist at media server")},
    {75, starts, "PATH IS NOT A DIRECTORY", nullptr, fixed(Failure, "The path at media server is not a directory")},
    {76, starts, "UNABLE USE ROOT PATH", nullptr, fixed(Failure, "Unable to use / as Velarion storage directory")},
    {77, starts, "TAPE LIBRARY SYNC FAILED", nullptr, fixed(Failure, "Synchronization with tape library has failed")},
    {78, starts, "IMPORT CARTRIGE FAILED", nullptr, fixed(Failure, "Cartridge import was failed")},
    {79, starts, "TAPE LIBRARY IO SLOT IS EMPTY", nullptr,
     fixed(Failure, "The import/export slot of the tape library is empty")},
    {80, starts, "CARTRIGE IS OUT OF THE LIBRARY", nullptr,
     fixed(Failure, "The cartridge is outside the tape library")},
    {81, starts, "WRONG POOL TO IMPORT TAPE CARTRIGE", nullptr,
     fixed(Failure, "Something is wrong with the tape library pool")},
    {82, starts, "CANT GET FSSTAT INFO FOR LTFS", nullptr,
     fixed(Failure, "FSSTAT utulity error has occurred during cartridge import")},
    {83, starts, "CHANGE ANY TAPE LIBRARY CARTRIDGES FAILED:", nullptr, reply_rows::cartridges_pool_change_failed},
    {84, starts, "SERVER MSG ADD TAPE CARTRIDGE FAILED:", nullptr, reply_rows::cartridge_adding_failed},
    {85, starts, "SERVER MSG REMOVE TAPE CARTRIDGES FAILED:", nullptr, reply_rows::cartridges_removing_failed},
    {86, starts, "TAPE LIBRARY SYNC UNKNOWN VOLUME TAG", nullptr,
     fixed(Failure, "Tape library contains unregistered cartrige. Please add it to "
                               "library manually")},
    {87, starts, "TAPE LIBRARY SYNC WRONG CONFIGURATION", nullptr,
     fixed(Failure, "Data base contains incorrect tape library configuration")},
    {88, starts, "TAPE LIBRARY SYNC MTX STATUS IS EMPTY", nullptr,
     fixed(Failure, "MTX function has no data about current tape library")},
    {89, starts, "TAPE LIBRARY SYNC MTX STATUS WRONG DEFINITION", nullptr,
     fixed(Failure, "MTX function has incorrect data about current tape library")},
    {90, starts, "TAPE LIBRARY SYNC NO TAPE IN SLOTS", nullptr,
     fixed(Failure, "Incorrect slot info for one or several cartriges")},
    {91, starts, "CANT DELETE. ACTIVE TASKS EXISTS:", nullptr, reply_rows::library_has_active_tasks},
    {92, starts, "TAPE LIBRARY DELETING FAILED", nullptr,
     fixed(Failure, "An error occurred during tape library removing.")},
    {93, starts, "UNABLE DELETE BLOCK DEVICE FROM CONFIGURATION:", nullptr,
     fixed(Failure, "Unable to delete block device")},
    {94, starts, "CLOUD IS UNREACHABLE", nullptr, fixed(Failure, "Cloud with current parameters is unreachable")},
    {95, starts, "MEDIA SERVER HAS NOT ANY TAPE DRIVE OR MEDIUM CHANGER", nullptr,
     fixed(Failure, "Despite the presence of a tape library pool, there is no possibility of "
                      "connecting robots or tape drives on this media server. Please check the "
                      "condition of the tape library on the selected media server.")},
    {96, starts, "SRV_VXM_MSG_WRONG_POOL_ID", nullptr, reply_rows::wrong_pool_id},
    {97, starts, "WRONG ARGUMENTS", nullptr, fixed(Failure, "Wrong arguments for service tasks priorities request.")},
    {98, starts, "CANT ADD INVENTORY TASK TO QUEUE:", nullptr, reply_rows::inventory_task_not_queued},
    {99, starts, "MEDIA SERVER ERROR GET EXT INFO TAPE DRIVE OR MEDIUM CHANGER", nullptr,
     fixed(Failure, "An error occurred during request about connected robots or tape drives on "
                      "this media server.Please check library configuration on the selected media "
                      "server.")},
    {100, starts, "CANT FORMAT BACKUPS EXISTS", nullptr,
     fixed(Failure, "The current cartridge cannot be formatted because it contains backups.")},
    {101, starts, "CANT FORMAT BACKUPS IN PROGRESS", nullptr,
     fixed(Failure, "The current cartridge cannot be formatted because backups are "
                               "currently being written to it.")},
    {102, starts, "CANT FORMAT CARTIRGE WITH FROZEN OR SUSPENDED STATUS", nullptr,
     fixed(Failure, "The cartridge in FROZEN or SUSPENDED states cannot be formatted.")},
    {103, starts, "CANT EXPORT TASKS RUN:", nullptr, reply_rows::export_tasks_running},
    {104, starts, "CANT ERASE INCREMENTS EXISTS", nullptr,
     fixed(Failure, "The current cartridge cannot be erased because it contains "
                               "incremental backups.")},
    {105, starts, "CANT FORMAT CLEANING CARTRIGE", nullptr,
     fixed(Failure, "A cleaning cartridge cannot be formatted")},
    {106, starts, "VXM LDAP SERVER DOESNT OPEN", nullptr, reply_rows::ldap_server_not_open},
    {107, starts, "VXM AUTH LDAP WRONG:", nullptr, reply_rows::ldap_auth_wrong},
    {108, starts, "VXM AUTH WRONG", nullptr, fixed(Failure, "Something is wrong with VXM authorisation.")},
    {109, starts, "CANT USE DYNAMIC POOL", nullptr, fixed(Failure, "Dynamic pool is blocked")},
    {110, starts, "DATABASE REQUEST FAILED", nullptr,
     fixed(Failure, "Something was wrong with server's request to DB.")},
    {111, starts, "NOT CONNECTION TO SECRET STORAGE:", nullptr,
     fixed(Failure, "There is no connection to the secret storage.")},
    {112, starts, "EMPTY SECRET STORAGE:", nullptr, fixed(Failure, "There is no data inside the secret storage.")},
    {113, starts, "DYNAMIC POOL UNAVAILABLE", nullptr, fixed(Failure, "Dynamic pool unavailable")},
    {114, contains, vx_wire::send_entities_desc, nullptr, reply_rows::entities_description},
    {115, starts, "NO SUCH ENTITIES DESC IN THIS MEDIA", nullptr, reply_rows::no_entities_description},
    {116, starts, "CANT ADD MOVE META TASK TO QUEUE", nullptr,
     fixed(Failure, "Can`t add a task of moving metadata to the queue.")},
    {117, starts, "CANT ADD MOVE TASK TO QUEUE", nullptr,
     fixed(Failure, "Can`t add a task of moving backup to the queue.")},
    {118, starts, "ALL MOVE META TASKS ADDED TO QUEUE", nullptr,
     fixed(Completed, "All tasks of moving metadata are added to the queue.")},
    {119, starts, "MOVE META TASK ADDED TO QUEUE", nullptr, fixed(Completed, "Move metadata task added to queue")},
    {120, starts, "MOVE TASK ADDED TO QUEUE", nullptr, fixed(Success, "Task of moving backup added to the queue")},
    {121, starts, "WRONG REPOSITORY ID", nullptr, fixed(Failure, "Wrong repository id")},
    {122, starts, "VX CLIENT FOR CUSTOM RESTORE NOT FOUND", nullptr,
     fixed(Failure, "Couldn't find suitable client for restore")},
    {123, starts, "SRV MSG CANT SWITCH TAPE ANY LIBRARY CARTRIDGE STATUS:", nullptr, reply_rows::cartridge_status_not_switched},
    {124, starts, "REPORT ACTION DONE", nullptr, fixed(Success, "REPORT ACTION DONE")},
    {125, starts, "REPORT ACTION FAILURE:", nullptr, reply_rows::report_action_failure},
    {126, starts, "CEF REPORTING DONE", nullptr,
     fixed(Success, "Operation on reporting point finished successfully")},
    {127, starts, "CEF REPORTING INFO:", nullptr, reply_rows::cef_reporting_info},
    {128, starts, "CEF REPORTING FAILURE:", nullptr, reply_rows::cef_reporting_failure},
    {129, starts, vx_wire::send_health_check_results, nullptr, reply_rows::health_check_results},
    {130, starts, vx_wire::send_list_of_email_users, nullptr, reply_rows::email_users},
    {131, starts, vx_wire::send_list_of_mailbox_folders, nullptr, reply_rows::mailbox_folders},
    {132, starts, vx_wire::send_list_of_mailbox_messages, nullptr, reply_rows::mailbox_messages},
}};

// Runs at compile time over the table: the row at index i must carry number i + 1, so the number
// printed in a row is its position. For example, order[71], the last "WRONG RECORD ID:" test, must
// say 72.
constexpr bool numbered_in_order() {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].number != static_cast<int>(i + 1)) return false;
  }
  return true;
}
// Inserting or removing a row without renumbering every later row stops the build here, instead of
// leaving numbers that no longer match positions.
static_assert(numbered_in_order(), "the tests must be numbered 1, 2, 3... in order");

// Plain substring search used both on the raw reply and on the request text; it is true wherever
// the needle sits, so "X INTERNAL SERVER ERROR" holds row 68's keyword.
bool holds(std::string_view haystack, const char* needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// The prefix test on the decoded texts; keywords are ASCII.
bool begins_with(const text& whole, const char* keyword) {
  // Counts the keyword's bytes up to its terminating NUL; row 2's "ok" gives 2.
  const std::size_t length = std::char_traits<char>::length(keyword);
  // A shorter text fails before any indexing, so whole[i] below stays in range; the text "o"
  // against "ok" stops here.
  if (whole.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    // Each keyword byte, read as unsigned, is compared with one element of the decoded text, so
    // the match is exact and case-sensitive: "OK" does not begin with "ok".
    if (whole[i] != static_cast<unsigned char>(keyword[i])) return false;
  }
  return true;
}

// The keyword's byte count as int, which first_match reports as the matched length; for example,
// 20 for both "SEND SERVER TASK LOG" and "SEND CLIENT TASK LOG".
int length(const char* keyword) { return static_cast<int>(std::char_traits<char>::length(keyword)); }

}  // namespace

// A row either delegates to its builder, which may read the reply, the request or a payload, or
// ignores the input and returns its stored outcome with a fixed message.
ResultPair reply_row::operator()(const reply_input& in) const {
  // A builder takes precedence, so a row holding one never uses its message fields.
  if (build_ != nullptr) return build_(in);
  text message = tr(message_);
  // The message is translated before the argument goes into its %1 place, so the argument stays as
  // written. Row 54 gives "Response time from server expired. REQUEST_TIMEDOUT" wherever the
  // translation keeps the %1.
  if (argument_ != nullptr) message = arg(message, argument_);
  // The outcome is the one the row was built with, so a fixed Failure row reports Failure whatever
  // follows its keyword in the reply.
  return {outcome_, std::move(message)};
}

// Gives callers read-only access to the same array that first_match walks, in dispatch order.
const std::array<dispatch_test, dispatch_test_count>& dispatch_order() { return order; }

// Returns the first row that fits, together with the length of the keyword it matched. Here reply
// is the raw reply, whole is its decoded text and request is the text that was sent. When nothing
// fits, the result is a null row with length 0, which callers test before calling the row.
dispatch_match first_match(const std::string& reply, const text& whole, const std::string& request) {
  // The loop returns on the first hit, so a contains row shadows every later row whose keyword
  // appears in the same reply, while earlier prefix rows still win. A reply beginning "WRONG
  // REPLY" and holding "INTERNAL SERVER ERROR" goes to row 63, not row 68.
  for (const dispatch_test& test : order) {
    switch (test.kind) {
      case test_kind::starts_with:
        // Prefix rows look at the decoded text, not the raw bytes, and try their main keyword
        // first.
        if (begins_with(whole, test.keyword)) return {&test, length(test.keyword)};
        // The second keyword is an alternative only in prefix rows. Row 1 takes both task-log
        // keywords, and row 55 also takes "NO SERVER TASK LOG", reporting that text's length of
        // 18.
        if (test.other != nullptr && begins_with(whole, test.other)) return {&test, length(test.other)};
        break;
      case test_kind::contains:
        // The keyword may sit anywhere in the raw reply, yet the reported length is still the
        // keyword's size, not the place where it was found.
        if (holds(reply, test.keyword)) return {&test, length(test.keyword)};
        break;
      case test_kind::contains_with_request:
        // Both texts must be present. For the reply "WRONG RECORD ID: 5" after a request holding
        // "GET ENTITIES DESC RECORD ID:", row 70 fails on the request and row 71 fits. After any
        // other request both fail, and row 72's plain contains test takes the reply.
        if (holds(reply, test.keyword) && holds(request, test.other)) {
          return {&test, length(test.keyword)};
        }
        break;
    }
  }
  // Reached only when every row has failed; the null row pointer is the signal callers check.
  return {nullptr, 0};
}

}  // namespace VXGUI
