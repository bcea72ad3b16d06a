#pragma once
// Tape library and cartridge replies.
// The rows that read the reply, the request or a payload (the contract is
// beside the dispatch order); the rows of fixed messages are in the order
// itself.

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI::reply_rows {

ResultPair cartridges_pool_change_failed(const reply_input& in);
ResultPair cartridge_adding_failed(const reply_input& in);
ResultPair cartridges_removing_failed(const reply_input& in);
ResultPair library_has_active_tasks(const reply_input& in);
ResultPair inventory_task_not_queued(const reply_input& in);
ResultPair export_tasks_running(const reply_input& in);
ResultPair cartridge_status_not_switched(const reply_input& in);

}  // namespace VXGUI::reply_rows
