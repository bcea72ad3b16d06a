/*
 * Holds the ordered table of reply tests that picks which reply row interprets a server reply, and
 * walks that table to find the first test that matches. Each entry carries a number, a test kind,
 * a keyword, an optional second text and the row to use. first_match tries the entries in table
 * order and returns the winning entry together with the length of the text that matched. Prefix
 * tests read the decoded text, contains tests read the raw reply bytes, and the request-dependent
 * tests also read the request as sent. A compile-time check keeps every entry's number equal to
 * its position.
 */
#include "tests/oracle/dispatch_order.h"

#include <string_view>

#include "records/wire_texts.h"
#include "tests/oracle/catalogue_replies.h"
#include "tests/oracle/server_replies.h"
#include "tests/oracle/storage_replies.h"
#include "tests/oracle/tape_device_tables.h"
#include "tests/oracle/tape_library_replies.h"
#include "tests/oracle/task_replies.h"

namespace qt_oracle {

namespace {

// Short names for the three test kinds keep each entry of the table on one line.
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
    {7, starts, "BLOCK DEVICE STORAGE WAS ADDED IN POOL", nullptr, reply_rows::block_device_storage_added},
    {8, starts, vx_wire::send_cloud_info, nullptr, reply_rows::cloud_info},
    {9, starts, vx_wire::cloud_bucket_list, nullptr, reply_rows::cloud_bucket_list},
    {10, starts, vx_wire::send_requested_mtx_status, nullptr, reply_rows::mtx_status},
    {11, starts, vx_wire::send_requested_lsscsi, nullptr, reply_rows::scsi_device_table},
    {12, starts, vx_wire::send_requested_ext_lsscsi, nullptr, reply_rows::ext_scsi_device_table},
    {13, starts, "TASK WAS KILLED", nullptr, reply_rows::task_was_killed},
    {14, starts, "REQUEST MEDIA SERVER KILL TASK", nullptr, reply_rows::media_server_kills_task},
    {15, contains, vx_wire::send_file_listing, nullptr, reply_rows::file_listing},
    {16, starts, "PATH WAS ADDED IN POOL", nullptr, reply_rows::path_added_in_pool},
    {17, starts, "BLOCK DEVICE WAS DELETED FROM STORAGE CONFIGURATION", nullptr, reply_rows::block_device_deleted},
    {18, starts, "BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL:", nullptr, reply_rows::block_device_size_increased},
    {19, starts, "MODULE AT CLIENT SUPPORTS ARCHIVING", nullptr, reply_rows::module_supports_archiving},
    {20, starts, "MODULE AT CLIENT DOESNT SUPPORT ARCHIVING", nullptr, reply_rows::module_lacks_archiving},
    {21, starts, "TASK PAUSED", nullptr, reply_rows::task_paused},
    {22, starts, "TASK WAS ADDED TO QUEUE:", nullptr, reply_rows::task_added_to_queue},
    {23, starts, "TASK CONTINUE WORKING", nullptr, reply_rows::task_continues},
    {24, starts, "SEND TASKS PROGRESS:", nullptr, reply_rows::tasks_progress},
    {25, starts, "TAPE LIBRARY SERVICE TASK WAS CREATED IN THE QUEUE", nullptr, reply_rows::library_task_created},
    {26, starts, "TAPE LIBRARY SERVICE TASK WAS DECLINED", nullptr, reply_rows::library_task_declined},
    {27, starts, "CLIENT ALIVE TIMEOUT", nullptr, reply_rows::client_alive_timeout},
    {28, starts, "TAPE LIBRARY SYNC SUCCEEDED", nullptr, reply_rows::library_sync_succeeded},
    {29, starts, "IMPORT CARTRIGE SUCCEEDED", nullptr, reply_rows::cartridge_imported},
    {30, starts, "CHANGE TAPE LIBRARY CARTRIDGES SUCCEEDED", nullptr, reply_rows::cartridges_pool_changed},
    {31, starts, "SERVER MSG ADD TAPE CARTRIDGE SUCCEEDED:", nullptr, reply_rows::cartridge_added},
    {32, starts, "SERVER MSG REMOVE TAPE CARTRIDGES SUCCEEDED:", nullptr, reply_rows::cartridges_removed},
    {33, starts, "TAPE LIBRARY WAS DELETED", nullptr, reply_rows::library_deleted},
    {34, starts, vx_wire::look_module_restore_parameters_list, nullptr, reply_rows::restore_parameters},
    {35, starts, vx_wire::send_backup_resources, nullptr, reply_rows::backup_resources},
    {36, starts, vx_wire::send_files_for_granular_restore, nullptr, reply_rows::granular_restore_files},
    {37, starts, "BACKUP TASKS IN PROGRESS BY REPOSITORY CHAIN:", nullptr, reply_rows::tasks_on_repository_chain},
    {38, starts, "VXM AUTH LDAP TEST OK", nullptr, reply_rows::ldap_test_ok},
    {39, starts, "VXM AUTH LDAP OK", nullptr, reply_rows::ldap_auth_ok},
    {40, starts, "VXM GROUPS LDAP:", nullptr, reply_rows::ldap_groups},
    {41, starts, vx_wire::server_version_keyword, nullptr, reply_rows::server_identity},
    {42, starts, "VX SUITABLE CLIENT FOR CUSTOM RESTORE:", nullptr, reply_rows::custom_restore_client},
    {43, starts, vx_wire::look_module_backup_parameters_list, nullptr, reply_rows::backup_parameters},
    {44, starts, "WRONG RESOURCE TYPE OR THERE IS NO ALIAS", nullptr, reply_rows::wrong_resource_type},
    {45, starts, "INVALID EXTRA MODULE PARAMETER:", nullptr, reply_rows::invalid_extra_module_parameter},
    {46, starts, "UNABLE_USE_RELATIVE_PATH", nullptr, reply_rows::relative_path_refused},
    {47, starts, "PATH WITH SAME UUID EXISTS IN POOL", nullptr, reply_rows::path_uuid_in_use},
    {48, starts, "FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE: ", nullptr, reply_rows::filesystem_on_block_device},
    {49, starts, "VELARION BLOCK DEVICE SIGNATURE EXISTS", nullptr, reply_rows::block_device_signature_exists},
    {50, starts, "BLOCK DEVICE EXISTS IN POOL WITH SIGNATURE: ", nullptr, reply_rows::block_device_in_pool},
    {51, starts, "UNABLE TO INCREASE BLOCK DEVICE SIZE:", nullptr, reply_rows::unable_to_increase_block_device},
    {52, starts, "CLEANING OF BLOCK DEVICE WAS KILLED:", nullptr, reply_rows::block_device_cleaning_killed},
    {53, starts, "UNABLE TO KILL CLEANING OF BLOCK DEVICE:", nullptr, reply_rows::unable_to_kill_block_device_cleaning},
    {54, starts, "REQUEST_TIMEDOUT", nullptr, reply_rows::request_timed_out},
    {55, starts, "WRONG TASK ID", "NO SERVER TASK LOG", reply_rows::no_such_task},
    {56, starts, "TASK WAS COMPLITED EARLY. STATUS:", nullptr, reply_rows::task_completed_early},
    {57, starts, "WRONG CLIENT ID:", nullptr, reply_rows::task_of_wrong_client},
    {58, starts, "UNABLE TO KILL TASK", nullptr, reply_rows::unable_to_kill_task},
    {59, starts, "UNABLE TO PUT ON PAUSE TASK", nullptr, reply_rows::unable_to_pause_task},
    {60, starts, "UNABLE TO PUT ON PAUSE SERVICE TASK", nullptr, reply_rows::unable_to_pause_service_task},
    {61, starts, "UNABLE TO CONTINUE WORKING TASK", nullptr, reply_rows::unable_to_continue_task},
    {62, starts, "UNABLE TO CONTINUE WORKING SERVICE TASK", nullptr, reply_rows::unable_to_continue_service_task},
    {63, starts, "WRONG REPLY", nullptr, reply_rows::wrong_client_reply},
    {64, starts, "MEDIA SERVER IS UNREACHABLE", nullptr, reply_rows::media_server_unreachable},
    {65, starts, "CLIENT IS UNREACHABLE", nullptr, reply_rows::client_unreachable},
    {66, starts, "WRONG BLOCK DEVICE", nullptr, reply_rows::wrong_block_device},
    {67, starts, "WRONG MEDIA SERVER ID", nullptr, reply_rows::wrong_media_server_id},
    {68, contains, "INTERNAL SERVER ERROR", nullptr, reply_rows::internal_server_error},
    {69, contains, "VXM VELARION DATABASE DOESNT OPEN", nullptr, reply_rows::database_not_open},
    {70, contains_with_request, "WRONG RECORD ID:", "GET FILE LIST RECORD ID:", reply_rows::file_list_record_unknown},
    {71, contains_with_request, "WRONG RECORD ID:", "GET ENTITIES DESC RECORD ID:", reply_rows::entities_record_unknown},
    {72, contains, "WRONG RECORD ID:", nullptr, reply_rows::record_unknown},
    {73, starts, "THIS PATH EXISTS IN THE POOL", nullptr, reply_rows::path_exists_in_pool},
    {74, starts, "PATH DOESNT EXIST", nullptr, reply_rows::path_doesnt_exist},
    {75, starts, "PATH IS NOT A DIRECTORY", nullptr, reply_rows::path_not_a_directory},
    {76, starts, "UNABLE USE ROOT PATH", nullptr, reply_rows::root_path_refused},
    {77, starts, "TAPE LIBRARY SYNC FAILED", nullptr, reply_rows::library_sync_failed},
    {78, starts, "IMPORT CARTRIGE FAILED", nullptr, reply_rows::cartridge_import_failed},
    {79, starts, "TAPE LIBRARY IO SLOT IS EMPTY", nullptr, reply_rows::io_slot_empty},
    {80, starts, "CARTRIGE IS OUT OF THE LIBRARY", nullptr, reply_rows::cartridge_outside_library},
    {81, starts, "WRONG POOL TO IMPORT TAPE CARTRIGE", nullptr, reply_rows::wrong_import_pool},
    {82, starts, "CANT GET FSSTAT INFO FOR LTFS", nullptr, reply_rows::ltfs_fsstat_failed},
    {83, starts, "CHANGE ANY TAPE LIBRARY CARTRIDGES FAILED:", nullptr, reply_rows::cartridges_pool_change_failed},
    {84, starts, "SERVER MSG ADD TAPE CARTRIDGE FAILED:", nullptr, reply_rows::cartridge_adding_failed},
    {85, starts, "SERVER MSG REMOVE TAPE CARTRIDGES FAILED:", nullptr, reply_rows::cartridges_removing_failed},
    {86, starts, "TAPE LIBRARY SYNC UNKNOWN VOLUME TAG", nullptr, reply_rows::sync_unknown_volume_tag},
    {87, starts, "TAPE LIBRARY SYNC WRONG CONFIGURATION", nullptr, reply_rows::sync_wrong_configuration},
    {88, starts, "TAPE LIBRARY SYNC MTX STATUS IS EMPTY", nullptr, reply_rows::sync_mtx_status_empty},
    {89, starts, "TAPE LIBRARY SYNC MTX STATUS WRONG DEFINITION", nullptr, reply_rows::sync_mtx_status_wrong},
    {90, starts, "TAPE LIBRARY SYNC NO TAPE IN SLOTS", nullptr, reply_rows::sync_no_tape_in_slots},
    {91, starts, "CANT DELETE. ACTIVE TASKS EXISTS:", nullptr, reply_rows::library_has_active_tasks},
    {92, starts, "TAPE LIBRARY DELETING FAILED", nullptr, reply_rows::library_deleting_failed},
    {93, starts, "UNABLE DELETE BLOCK DEVICE FROM CONFIGURATION:", nullptr, reply_rows::unable_to_delete_block_device},
    {94, starts, "CLOUD IS UNREACHABLE", nullptr, reply_rows::cloud_unreachable},
    {95, starts, "MEDIA SERVER HAS NOT ANY TAPE DRIVE OR MEDIUM CHANGER", nullptr, reply_rows::no_tape_hardware},
    {96, starts, "SRV_VXM_MSG_WRONG_POOL_ID", nullptr, reply_rows::wrong_pool_id},
    {97, starts, "WRONG ARGUMENTS", nullptr, reply_rows::wrong_priority_arguments},
    {98, starts, "CANT ADD INVENTORY TASK TO QUEUE:", nullptr, reply_rows::inventory_task_not_queued},
    {99, starts, "MEDIA SERVER ERROR GET EXT INFO TAPE DRIVE OR MEDIUM CHANGER", nullptr, reply_rows::tape_hardware_info_failed},
    {100, starts, "CANT FORMAT BACKUPS EXISTS", nullptr, reply_rows::format_backups_exist},
    {101, starts, "CANT FORMAT BACKUPS IN PROGRESS", nullptr, reply_rows::format_backups_in_progress},
    {102, starts, "CANT FORMAT CARTIRGE WITH FROZEN OR SUSPENDED STATUS", nullptr, reply_rows::format_frozen_or_suspended},
    {103, starts, "CANT EXPORT TASKS RUN:", nullptr, reply_rows::export_tasks_running},
    {104, starts, "CANT ERASE INCREMENTS EXISTS", nullptr, reply_rows::erase_increments_exist},
    {105, starts, "CANT FORMAT CLEANING CARTRIGE", nullptr, reply_rows::format_cleaning_cartridge},
    {106, starts, "VXM LDAP SERVER DOESNT OPEN", nullptr, reply_rows::ldap_server_not_open},
    {107, starts, "VXM AUTH LDAP WRONG:", nullptr, reply_rows::ldap_auth_wrong},
    {108, starts, "VXM AUTH WRONG", nullptr, reply_rows::auth_wrong},
    {109, starts, "CANT USE DYNAMIC POOL", nullptr, reply_rows::dynamic_pool_blocked},
    {110, starts, "DATABASE REQUEST FAILED", nullptr, reply_rows::database_request_failed},
    {111, starts, "NOT CONNECTION TO SECRET STORAGE:", nullptr, reply_rows::no_secret_storage_connection},
    {112, starts, "EMPTY SECRET STORAGE:", nullptr, reply_rows::secret_storage_empty},
    {113, starts, "DYNAMIC POOL UNAVAILABLE", nullptr, reply_rows::dynamic_pool_unavailable},
    {114, contains, vx_wire::send_entities_desc, nullptr, reply_rows::entities_description},
    {115, starts, "NO SUCH ENTITIES DESC IN THIS MEDIA", nullptr, reply_rows::no_entities_description},
    {116, starts, "CANT ADD MOVE META TASK TO QUEUE", nullptr, reply_rows::cant_add_move_meta_task},
    {117, starts, "CANT ADD MOVE TASK TO QUEUE", nullptr, reply_rows::cant_add_move_task},
    {118, starts, "ALL MOVE META TASKS ADDED TO QUEUE", nullptr, reply_rows::all_move_meta_tasks_added},
    {119, starts, "MOVE META TASK ADDED TO QUEUE", nullptr, reply_rows::move_meta_task_added},
    {120, starts, "MOVE TASK ADDED TO QUEUE", nullptr, reply_rows::move_task_added},
    {121, starts, "WRONG REPOSITORY ID", nullptr, reply_rows::wrong_repository_id},
    {122, starts, "VX CLIENT FOR CUSTOM RESTORE NOT FOUND", nullptr, reply_rows::no_custom_restore_client},
    {123, starts, "SRV MSG CANT SWITCH TAPE ANY LIBRARY CARTRIDGE STATUS:", nullptr, reply_rows::cartridge_status_not_switched},
    {124, starts, "REPORT ACTION DONE", nullptr, reply_rows::report_action_done},
    {125, starts, "REPORT ACTION FAILURE:", nullptr, reply_rows::report_action_failure},
    {126, starts, "CEF REPORTING DONE", nullptr, reply_rows::cef_reporting_done},
    {127, starts, "CEF REPORTING INFO:", nullptr, reply_rows::cef_reporting_info},
    {128, starts, "CEF REPORTING FAILURE:", nullptr, reply_rows::cef_reporting_failure},
    {129, starts, vx_wire::send_health_check_results, nullptr, reply_rows::health_check_results},
    {130, starts, vx_wire::send_list_of_email_users, nullptr, reply_rows::email_users},
    {131, starts, vx_wire::send_list_of_mailbox_folders, nullptr, reply_rows::mailbox_folders},
    {132, starts, vx_wire::send_list_of_mailbox_messages, nullptr, reply_rows::mailbox_messages},
}};

// Walks the table at compile time and requires entry i to carry number i + 1, so the entry at
// index 69 must say 70. Inserting an entry therefore means renumbering every entry after it.
constexpr bool numbered_in_order() {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].number != static_cast<int>(i + 1)) return false;
  }
  return true;
}
// A gap, a duplicate or a swapped number becomes a build error instead of a row silently answering
// the wrong reply.
static_assert(numbered_in_order(), "the tests must be numbered 1, 2, 3... in order");

// Looks for the needle anywhere in the bytes. It is used on the raw reply and on the request,
// neither of which is decoded, so a keyword must match byte for byte. A std::string argument
// converts to the view without being copied.
bool holds(std::string_view haystack, const char* needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// The prefix test on the decoded texts; keywords are ASCII.
bool begins_with(const QString& text, const char* keyword) {
  // The match is case-sensitive, so entry 2 takes only replies whose decoded text begins with
  // lowercase "ok", whatever follows. A reply beginning "OK" falls through to later entries.
  return text.startsWith(QLatin1String(keyword), Qt::CaseSensitive);
}

// Counts the keyword's bytes up to its terminating zero. Because keywords are ASCII, that byte
// count equals the number of QChars the keyword takes in the decoded text. For example, "TASK
// PAUSED" gives 11. For contains tests the keyword may sit anywhere in the reply, but the returned
// length still only says how long the keyword is, not where it was found.
int length(const char* keyword) { return static_cast<int>(std::char_traits<char>::length(keyword)); }

}  // namespace

// The table has static storage, so this reference and the entry pointers that first_match returns
// stay valid for the whole run.
const std::array<dispatch_test, dispatch_test_count>& dispatch_order() { return order; }

// Checks the entries one by one and stops at the first match; later entries are not looked at. For
// example, with the reply "TASK PAUSED", entries 1 to 20 fail, provided entry 15's keyword is
// absent from the bytes. Entry 21 then matches, and the result is the entry at index 20 with
// length 11.
dispatch_match first_match(const std::string& reply, const QString& text,
                           const std::string& request) {
  // Order is the whole decision: for every kind of test, the first entry that passes returns, so
  // an earlier entry always shadows a later one for the same reply.
  for (const dispatch_test& test : order) {
    switch (test.kind) {
      case test_kind::starts_with:
        // The keyword is tried before the second text. Entries 1 and 55 accept a reply that starts
        // with either, and the length returned is that of whichever one matched.
        if (begins_with(text, test.keyword)) return {&test, length(test.keyword)};
        // A null second text means the entry has a single prefix. For prefix tests the second text
        // is another accepted prefix, not a text to look for in the request.
        if (test.other != nullptr && begins_with(text, test.other)) return {&test, length(test.other)};
        break;
      case test_kind::contains:
        // Searches the raw reply, not the decoded text, and anywhere rather than at the start. So
        // entry 15 takes any reply that reaches it and holds its keyword, even one that a later
        // prefix entry would also match. The same holds for entries 68, 69 and 114.
        if (holds(reply, test.keyword)) return {&test, length(test.keyword)};
        break;
      case test_kind::contains_with_request:
        // Both conditions must hold. For example, a "WRONG RECORD ID:" reply to a request holding
        // "GET ENTITIES DESC RECORD ID:" fails entry 70 on the request check and is taken by entry
        // 71. Any other request falls to entry 72. Only the keyword's length is returned, never
        // the request text's.
        if (holds(reply, test.keyword) && holds(request, test.other)) {
          return {&test, length(test.keyword)};
        }
        break;
    }
  }
  // When no entry matches, the result is a null entry with length 0; the caller must check for the
  // null pointer before reading the entry.
  return {nullptr, 0};
}

}  // namespace qt_oracle
