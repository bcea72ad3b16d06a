/*
 * Builds the result pairs for task and queue replies. task_log is the only row that reads a
 * payload: it takes the task log member of the shared payloads, decodes it, strips colour escapes
 * and then empties the member. tasks_progress and tasks_on_repository_chain reshape the text after
 * the keyword into a progress string and a list of entries; the remaining rows return a fixed
 * translated message, some with that rest spliced in, under Success, Completed or Failure.
 */
#include "tests/oracle/task_replies.h"

#include <QObject>
#include <QVariant>

namespace qt_oracle::reply_rows {

ResultPair task_log(const reply_input& in) {
  // A mutable reference reached through a const input: payloads is shared with the caller, and
  // this row changes it.
  std::string& log = in.payloads.task_log;
  QString text = remove_colour_escapes(decode(log));
  // Swapping with an empty string releases the buffer, not just the length, so the log's memory
  // goes once it is decoded; a second read would find an empty log.
  std::string().swap(log);
  return {Success, QVariantList{std::move(text)}};
}

ResultPair tasks_progress(const reply_input& in) {
  QString progress = in.rest();
  // The separator is replaced first, then "-1" as raw text, so any substring changes: "-15" would
  // become "05".
  progress.replace(QLatin1String(list_separator), QLatin1String(":"));
  progress.replace(QLatin1String("-1"), QLatin1String("0"));
  return {Success, progress};
}

// The server lists the chain as pairs of parts; each entry shows the second
// part of its pair first.
ResultPair tasks_on_repository_chain(const reply_input& in) {
  const QString rest = in.rest();
  QVariantList entries;
  // An empty rest gives an empty list, not one entry of empty parts.
  if (rest.isEmpty()) return {Success, entries};
  const QStringList parts = split_keeping_empty(rest, QLatin1String(list_separator));
  // Counted from the split rather than by searching the text: overlapping
  // occurrences of the separator would otherwise promise parts that the split
  // never made.
  const int separators = parts.size() - 1;
  // Equals parts.size() / 2, so an odd last part is dropped: five parts give two entries and the
  // fifth is ignored.
  const int count = (separators + 1) / 2;
  entries.reserve(count);
  for (int i = 0; i < count; ++i) {
    const QString separator = QLatin1String(item_separator);
    // Parts a, b, c, d give entries [b, a] and [d, c], each part further split on item_separator.
    entries.append(QVariant(QVariantList{split_keeping_empty(parts.at(2 * i + 1), separator),
                                         split_keeping_empty(parts.at(2 * i), separator)}));
  }
  return {Success, entries};
}

ResultPair task_was_killed(const reply_input&) { return {Success, QObject::tr("Task was killed")}; }

ResultPair media_server_kills_task(const reply_input&) {
  return {Success, QObject::tr("The task is in the kill process")};
}

ResultPair task_paused(const reply_input&) { return {Success, QObject::tr("Task is paused")}; }

// The task identifier is the rest after the keyword, unchanged.
ResultPair task_added_to_queue(const reply_input& in) {
  return {Success, QObject::tr("Task %1 was added to a queue").arg(in.rest())};
}

ResultPair task_continues(const reply_input&) { return {Success, QObject::tr("Task is continued")}; }

ResultPair no_such_task(const reply_input&) {
  return {Failure, QObject::tr("There is no task in the task queue")};
}

ResultPair task_completed_early(const reply_input& in) {
  return {Failure,
          QObject::tr("There is no reason to kill this task. It was completed earlier with the "
                      "status: %1")
              .arg(in.rest())};
}

ResultPair task_of_wrong_client(const reply_input& in) {
  return {Failure,
          QObject::tr("Internal server error: This task belongs to wrong client id: %1").arg(in.rest())};
}

ResultPair unable_to_kill_task(const reply_input&) {
  return {Failure, QObject::tr("Unable to kill this task on the client side, sorry")};
}

ResultPair unable_to_pause_task(const reply_input&) {
  return {Failure, QObject::tr("Unable to put on pause current task")};
}

ResultPair unable_to_pause_service_task(const reply_input&) {
  return {Failure, QObject::tr("Unable to put on pause current service task")};
}

ResultPair unable_to_continue_task(const reply_input&) {
  return {Failure, QObject::tr("Unable to continue current task")};
}

ResultPair unable_to_continue_service_task(const reply_input&) {
  return {Failure, QObject::tr("Unable to continue current service task")};
}

ResultPair wrong_client_reply(const reply_input& in) {
  return {Failure, QObject::tr("Wrong client's reply: %1").arg(in.rest())};
}

ResultPair media_server_unreachable(const reply_input&) {
  return {Failure, QObject::tr("Media server is unreachable")};
}

ResultPair client_unreachable(const reply_input&) {
  return {Failure, QObject::tr("Client is unreachable")};
}

ResultPair wrong_media_server_id(const reply_input&) {
  return {Failure, QObject::tr("Wrong media server id")};
}

ResultPair wrong_priority_arguments(const reply_input&) {
  return {Failure, QObject::tr("Wrong arguments for service tasks priorities request.")};
}

ResultPair cant_add_move_meta_task(const reply_input&) {
  return {Failure, QObject::tr("Can`t add a task of moving metadata to the queue.")};
}

ResultPair cant_add_move_task(const reply_input&) {
  return {Failure, QObject::tr("Can`t add a task of moving backup to the queue.")};
}

// Completed for the two metadata rows, Success for the move task row below.
ResultPair all_move_meta_tasks_added(const reply_input&) {
  return {Completed, QObject::tr("All tasks of moving metadata are added to the queue.")};
}

ResultPair move_meta_task_added(const reply_input&) {
  return {Completed, QObject::tr("Move metadata task added to queue")};
}

ResultPair move_task_added(const reply_input&) {
  return {Success, QObject::tr("Task of moving backup added to the queue")};
}

ResultPair wrong_repository_id(const reply_input&) {
  return {Failure, QObject::tr("Wrong repository id")};
}

}  // namespace qt_oracle::reply_rows
