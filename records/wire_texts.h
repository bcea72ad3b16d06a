#pragma once
// Texts of the management protocol that both ends and several layers must
// spell alike: the separators of requests and replies, and the reply
// keywords that announce something after the reply text.

namespace vx_wire {

// Joins the fields of a request (user name, password, arguments), and the
// sub-items of one item inside a reply.
inline constexpr char item_separator[] = ":PWD_SEPARATE:";
// Joins the items of a list inside a reply.
inline constexpr char list_separator[] = ":SEPARATE:";

// The identity reply; the rest of its text is the server's version.
inline constexpr char server_version_keyword[] = "I am Velarion server: ";

// Reply keywords followed by a serialized payload.
inline constexpr char send_repositories[] = "SEND REPOSITORIES";
inline constexpr char send_backup_resources[] = "SEND BACKUP RESOURCES";
inline constexpr char send_files_for_granular_restore[] = "SEND FILES FOR GRANULAR RESTORE";
inline constexpr char look_module_header_labels[] = "LOOK MODULE HEADER LABELS";
inline constexpr char send_server_task_log[] = "SEND SERVER TASK LOG";
inline constexpr char send_client_task_log[] = "SEND CLIENT TASK LOG";
inline constexpr char send_cloud_info[] = "SEND CLOUND INFO";
inline constexpr char look_module_resource_list[] = "LOOK MODULE RESOURCE LIST";
inline constexpr char look_module_restore_parameters_list[] = "LOOK MODULE RESTORE PARAMETERS LIST";
inline constexpr char look_module_backup_parameters_list[] = "LOOK MODULE BACKUP PARAMETERS LIST";
inline constexpr char look_catalog[] = "LOOK CATALOG";
inline constexpr char look_clients_supported_crypto_algorithms[] = "LOOK CLIENTS SUPPORTED CRYPTO ALGORITHMS";
inline constexpr char send_file_listing[] = "SEND FILE LISTING";
inline constexpr char send_entities_desc[] = "SEND ENTITIES DESC";
inline constexpr char send_list_of_email_users[] = "SEND LIST OF EMAIL USERS";
inline constexpr char send_list_of_mailbox_folders[] = "SEND LIST OF MAILBOX FOLDERS";
inline constexpr char send_list_of_mailbox_messages[] = "SEND LIST OF MAILBOX MESSAGES";
inline constexpr char send_requested_lsscsi[] = "SEND REQUESTED LSSCSI";
inline constexpr char send_requested_ext_lsscsi[] = "SEND REQUESTED EXT LSSCSI";
inline constexpr char send_requested_mtx_status[] = "SEND REQUESTED MTX STATUS";
inline constexpr char cloud_bucket_list[] = "CLOUD BACKET LIST";
inline constexpr char tape_cartridges_listed[] = "SERVER MSG GET LIST TAPE CARTRIDGES SUCCEEDED:";
inline constexpr char send_health_check_results[] = "SEND HEALTH CHECK RESULTS";

}  // namespace vx_wire
