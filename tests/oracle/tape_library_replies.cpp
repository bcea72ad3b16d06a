/*
 * Builds the result pair for each tape library and cartridge reply. Most rows ignore their input
 * and return a fixed translated message with a status of Success, Completed or Failure. A few
 * splice the text after the keyword into the message, either as it stands or through joined_list,
 * which splits that rest on list_separator and rejoins the items with a joiner the row chooses.
 * inventory_task_not_queued passes the whole reply text through, and cartridge_status_not_switched
 * picks an identifier out of it; no row here reads a payload.
 */
#include "tests/oracle/tape_library_replies.h"

#include <QObject>
#include <QVariant>

namespace qt_oracle::reply_rows {

namespace {

// The list after the keyword, its items joined for a message.
QString joined_list(const reply_input& in, const QString& joiner) {
  // Only the separator changes: rest items a, b and c come back as "a, b, c" for the joiner ", ",
  // so each caller picks the punctuation its message shows.
  return split_keeping_empty(in.rest(), QLatin1String(list_separator)).join(joiner);
}

}  // namespace

// Input ignored; a created task counts as Success, while the rows below for a declined task, a
// finished synchronization, an import and a deleted library return Completed.
ResultPair library_task_created(const reply_input&) {
  return {Success, QObject::tr("Tape library task was created in the queue")};
}

// A decline is not a Failure here: it returns Completed like the other finished operations.
ResultPair library_task_declined(const reply_input&) {
  return {Completed, QObject::tr("Tape library task was declined")};
}

ResultPair library_sync_succeeded(const reply_input&) {
  return {Completed, QObject::tr("Tape library synchronization was completed successfully")};
}

ResultPair cartridge_imported(const reply_input&) {
  return {Completed, QObject::tr("The cartridge was imported successfully")};
}

ResultPair cartridges_pool_changed(const reply_input&) {
  return {Success,
          QObject::tr("Pool changing operation was completed successfully for all cartridges.")};
}

ResultPair cartridge_added(const reply_input&) {
  return {Success, QObject::tr("Tape cartridge was added successfully.")};
}

ResultPair cartridges_removed(const reply_input&) {
  return {Success, QObject::tr("Tape cartridges were removed successfully.")};
}

ResultPair library_deleted(const reply_input&) {
  return {Completed, QObject::tr("Tape library was removed successfully")};
}

// From here on the fixed messages are failures; each ignores the reply text.
ResultPair library_sync_failed(const reply_input&) {
  return {Failure, QObject::tr("Synchronization with tape library has failed")};
}

ResultPair cartridge_import_failed(const reply_input&) {
  return {Failure, QObject::tr("Cartridge import was failed")};
}

ResultPair io_slot_empty(const reply_input&) {
  return {Failure, QObject::tr("The import/export slot of the tape library is empty")};
}

ResultPair cartridge_outside_library(const reply_input&) {
  return {Failure, QObject::tr("The cartridge is outside the tape library")};
}

ResultPair wrong_import_pool(const reply_input&) {
  return {Failure, QObject::tr("Something is wrong with the tape library pool")};
}

ResultPair ltfs_fsstat_failed(const reply_input&) {
  return {Failure, QObject::tr("FSSTAT utulity error has occurred during cartridge import")};
}

// Cartridge identifiers come from the rest after the keyword, joined with a comma and a space.
ResultPair cartridges_pool_change_failed(const reply_input& in) {
  return {Failure, QObject::tr("Pool changing operation was failed for several cartridges. List of "
                               "cartridges: %1")
                       .arg(joined_list(in, QStringLiteral(", ")))};
}

// The rest is spliced in unsplit, so any list separators in it stay in the message.
ResultPair cartridge_adding_failed(const reply_input& in) {
  return {Failure, QObject::tr("Tape cartridge adding operation was failed: %1").arg(in.rest())};
}

// Same list as the pool-change failure, but placed on its own line after the message.
ResultPair cartridges_removing_failed(const reply_input& in) {
  return {Failure, QObject::tr("Removing operation was failed for several cartridges.\n %1")
                       .arg(joined_list(in, QStringLiteral(", ")))};
}

ResultPair sync_unknown_volume_tag(const reply_input&) {
  return {Failure, QObject::tr("Tape library contains unregistered cartrige. Please add it to "
                               "library manually")};
}

ResultPair sync_wrong_configuration(const reply_input&) {
  return {Failure, QObject::tr("Data base contains incorrect tape library configuration")};
}

ResultPair sync_mtx_status_empty(const reply_input&) {
  return {Failure, QObject::tr("MTX function has no data about current tape library")};
}

ResultPair sync_mtx_status_wrong(const reply_input&) {
  return {Failure, QObject::tr("MTX function has incorrect data about current tape library")};
}

ResultPair sync_no_tape_in_slots(const reply_input&) {
  return {Failure, QObject::tr("Incorrect slot info for one or several cartriges")};
}

// Task identifiers are joined with a bare comma, unlike the comma and space of the cartridge
// lists.
ResultPair library_has_active_tasks(const reply_input& in) {
  return {Failure,
          QObject::tr("There are active tasks for current tape librarary. List of tasks: %1")
              .arg(joined_list(in, QStringLiteral(",")))};
}

ResultPair library_deleting_failed(const reply_input&) {
  return {Failure, QObject::tr("An error occurred during tape library removing.")};
}

ResultPair no_tape_hardware(const reply_input&) {
  return {Failure,
          QObject::tr("Despite the presence of a tape library pool, there is no possibility of "
                      "connecting robots or tape drives on this media server. Please check the "
                      "condition of the tape library on the selected media server.")};
}

// The server reports this as information, not as an error.
ResultPair inventory_task_not_queued(const reply_input& in) {
  // Returns the whole input text, not just the rest after the keyword, as the only value of a list
  // rather than a translated message, with Success.
  return {Success, QVariantList{in.text}};
}

ResultPair tape_hardware_info_failed(const reply_input&) {
  return {Failure,
          QObject::tr("An error occurred during request about connected robots or tape drives on "
                      "this media server.Please check library configuration on the selected media "
                      "server.")};
}

// This row, the next two and format_cleaning_cartridge are the refusals to format a cartridge,
// each a fixed Failure.
ResultPair format_backups_exist(const reply_input&) {
  return {Failure,
          QObject::tr("The current cartridge cannot be formatted because it contains backups.")};
}

ResultPair format_backups_in_progress(const reply_input&) {
  return {Failure, QObject::tr("The current cartridge cannot be formatted because backups are "
                               "currently being written to it.")};
}

ResultPair format_frozen_or_suspended(const reply_input&) {
  return {Failure, QObject::tr("The cartridge in FROZEN or SUSPENDED states cannot be formatted.")};
}

// The task list is the raw rest, not split or rejoined.
ResultPair export_tasks_running(const reply_input& in) {
  return {Failure, QObject::tr("The cartridge cannot be exported because there are running tasks "
                               "in the queue for this cartridge. List of tasks: %1")
                       .arg(in.rest())};
}

ResultPair erase_increments_exist(const reply_input&) {
  return {Failure, QObject::tr("The current cartridge cannot be erased because it contains "
                               "incremental backups.")};
}

ResultPair format_cleaning_cartridge(const reply_input&) {
  return {Failure, QObject::tr("A cleaning cartridge cannot be formatted")};
}

// Exactly one identifier text after the keyword's colon; anything else is
// shown as missing data.
ResultPair cartridge_status_not_switched(const reply_input& in) {
  // Split on every colon, so "KEY:17" gives two parts and shows 17, while "KEY:", "KEY" or
  // "KEY:1:2" all show "no data".
  const QStringList parts = split_keeping_empty(in.text, QStringLiteral(":"));
  const QString ids =
      parts.size() == 2 && !parts.at(1).isEmpty() ? parts.at(1) : QObject::tr("no data");
  return {Failure,
          QObject::tr("Can't switch status for tape library cartridge(s) with following IDs: %1")
              .arg(ids)};
}

}  // namespace qt_oracle::reply_rows
