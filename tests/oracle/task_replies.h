#pragma once
// Task and queue replies: task logs, killing, pausing and continuing tasks,
// queueing, progress, tasks on a repository chain, moving tasks.
//
// Row builders: each turns the input of a reply that its keyword test matched
// into the result pair. Rows that read a payload consume it. They throw only
// payload_defect, for a payload that lacks what they read.

#include "tests/oracle/extraction.h"
#include "tests/oracle/server_reply.h"

namespace qt_oracle::reply_rows {

// The task log without colour sequences, as the only value of a list.
ResultPair task_log(const reply_input& in);
// The progress text with ":SEPARATE:" as ":" and every "-1" as "0".
ResultPair tasks_progress(const reply_input& in);
// A list of entries, each a list of two lists of texts.
ResultPair tasks_on_repository_chain(const reply_input& in);
ResultPair task_was_killed(const reply_input& in);
ResultPair media_server_kills_task(const reply_input& in);
ResultPair task_paused(const reply_input& in);
ResultPair task_added_to_queue(const reply_input& in);
ResultPair task_continues(const reply_input& in);
ResultPair no_such_task(const reply_input& in);
ResultPair task_completed_early(const reply_input& in);
ResultPair task_of_wrong_client(const reply_input& in);
ResultPair unable_to_kill_task(const reply_input& in);
ResultPair unable_to_pause_task(const reply_input& in);
ResultPair unable_to_pause_service_task(const reply_input& in);
ResultPair unable_to_continue_task(const reply_input& in);
ResultPair unable_to_continue_service_task(const reply_input& in);
ResultPair wrong_client_reply(const reply_input& in);
ResultPair media_server_unreachable(const reply_input& in);
ResultPair client_unreachable(const reply_input& in);
ResultPair wrong_media_server_id(const reply_input& in);
ResultPair wrong_priority_arguments(const reply_input& in);
ResultPair cant_add_move_meta_task(const reply_input& in);
ResultPair cant_add_move_task(const reply_input& in);
ResultPair all_move_meta_tasks_added(const reply_input& in);
ResultPair move_meta_task_added(const reply_input& in);
ResultPair move_task_added(const reply_input& in);
ResultPair wrong_repository_id(const reply_input& in);

}  // namespace qt_oracle::reply_rows
