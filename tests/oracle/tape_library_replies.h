#pragma once
// Tape library and cartridge replies.
//
// Row builders: each turns the input of a reply that its keyword test matched
// into the result pair. Rows that read a payload consume it. They throw only
// payload_defect, for a payload that lacks what they read.

#include "tests/oracle/extraction.h"
#include "tests/oracle/server_reply.h"

namespace qt_oracle::reply_rows {

ResultPair library_task_created(const reply_input& in);
ResultPair library_task_declined(const reply_input& in);
ResultPair library_sync_succeeded(const reply_input& in);
ResultPair cartridge_imported(const reply_input& in);
ResultPair cartridges_pool_changed(const reply_input& in);
ResultPair cartridge_added(const reply_input& in);
ResultPair cartridges_removed(const reply_input& in);
ResultPair library_deleted(const reply_input& in);
ResultPair library_sync_failed(const reply_input& in);
ResultPair cartridge_import_failed(const reply_input& in);
ResultPair io_slot_empty(const reply_input& in);
ResultPair cartridge_outside_library(const reply_input& in);
ResultPair wrong_import_pool(const reply_input& in);
ResultPair ltfs_fsstat_failed(const reply_input& in);
ResultPair cartridges_pool_change_failed(const reply_input& in);
ResultPair cartridge_adding_failed(const reply_input& in);
ResultPair cartridges_removing_failed(const reply_input& in);
ResultPair sync_unknown_volume_tag(const reply_input& in);
ResultPair sync_wrong_configuration(const reply_input& in);
ResultPair sync_mtx_status_empty(const reply_input& in);
ResultPair sync_mtx_status_wrong(const reply_input& in);
ResultPair sync_no_tape_in_slots(const reply_input& in);
ResultPair library_has_active_tasks(const reply_input& in);
ResultPair library_deleting_failed(const reply_input& in);
ResultPair no_tape_hardware(const reply_input& in);
ResultPair inventory_task_not_queued(const reply_input& in);
ResultPair tape_hardware_info_failed(const reply_input& in);
ResultPair format_backups_exist(const reply_input& in);
ResultPair format_backups_in_progress(const reply_input& in);
ResultPair format_frozen_or_suspended(const reply_input& in);
ResultPair export_tasks_running(const reply_input& in);
ResultPair erase_increments_exist(const reply_input& in);
ResultPair format_cleaning_cartridge(const reply_input& in);
ResultPair cartridge_status_not_switched(const reply_input& in);

}  // namespace qt_oracle::reply_rows
