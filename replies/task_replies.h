#pragma once
// Task and queue replies: task logs, killing, pausing and continuing tasks,
// queueing, progress, tasks on a repository chain, moving tasks.
// The rows that read the reply, the request or a payload (the contract is
// beside the dispatch order); the rows of fixed messages are in the order
// itself.

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI::reply_rows {

// The task log without colour sequences, as the only value of a list.
ResultPair task_log(const reply_input& in);
// The progress text with ":SEPARATE:" as ":" and every "-1" as "0".
ResultPair tasks_progress(const reply_input& in);
// A list of entries, each a list of two lists of texts.
ResultPair tasks_on_repository_chain(const reply_input& in);
ResultPair task_added_to_queue(const reply_input& in);
ResultPair task_completed_early(const reply_input& in);
ResultPair task_of_wrong_client(const reply_input& in);
ResultPair wrong_client_reply(const reply_input& in);

}  // namespace VXGUI::reply_rows
