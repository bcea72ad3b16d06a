#include "replies/tape_library_replies.h"

namespace VXGUI::reply_rows {

namespace {

// The list after the keyword, its items joined for a message.
text joined_list(const reply_input& in, vx_values::text_view joiner) {
  return vx_values::join(split_keeping_empty(in.rest(), ascii(list_separator)), joiner);
}

}  // namespace

ResultPair cartridges_pool_change_failed(const reply_input& in) {
  return {Failure, arg(tr("Pool changing operation was failed for several cartridges. List of "
                          "cartridges: %1"),
                       joined_list(in, u", "))};
}

ResultPair cartridge_adding_failed(const reply_input& in) {
  return {Failure, arg(tr("Tape cartridge adding operation was failed: %1"), in.rest())};
}

ResultPair cartridges_removing_failed(const reply_input& in) {
  return {Failure,
          arg(tr("Removing operation was failed for several cartridges.\n %1"), joined_list(in, u", "))};
}

ResultPair library_has_active_tasks(const reply_input& in) {
  return {Failure, arg(tr("There are active tasks for current tape librarary. List of tasks: %1"),
                       joined_list(in, u","))};
}

// The server reports this as information, not as an error.
ResultPair inventory_task_not_queued(const reply_input& in) {
  return {Success, value_list{value(in.whole)}};
}

ResultPair export_tasks_running(const reply_input& in) {
  return {Failure, arg(tr("The cartridge cannot be exported because there are running tasks "
                               "in the queue for this cartridge. List of tasks: %1"), in.rest())};
}

// Exactly one identifier text after the keyword's colon; anything else is
// shown as missing data.
ResultPair cartridge_status_not_switched(const reply_input& in) {
  const text_list parts = split_keeping_empty(in.whole, u":");
  const text ids = parts.size() == 2 && !parts[1].empty() ? parts[1] : tr("no data");
  return {Failure,
          arg(tr("Can't switch status for tape library cartridge(s) with following IDs: %1"), ids)};
}

}  // namespace VXGUI::reply_rows
