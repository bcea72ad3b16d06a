#include "replies/task_replies.h"

namespace VXGUI::reply_rows {

ResultPair task_log(const reply_input& in) {
  return {Success, written(in.payload(vx_wire::payload_member::task_log), [](const payload_bytes& payload, json_writer& out) {
            vx_wire::archive_reader reader = payload.reader();
            const std::string_view log = reader.text();
            // The log is decoded before its colour sequences go, and an
            // escape ends every sequence before it: each piece between the
            // sequences decodes on its own.
            out.raw("[\"");
            std::size_t kept_from = 0;
            for (std::size_t escape = log.find('\x1B'); escape != std::string_view::npos;
                 escape = log.find('\x1B', escape + 1)) {
              const std::size_t end = colour_sequence_end(log, escape);
              if (end == std::string_view::npos) continue;
              out.utf8_content(log.substr(kept_from, escape - kept_from), kept_from == 0);
              kept_from = end;
              escape = end - 1;
            }
            out.utf8_content(log.substr(kept_from), kept_from == 0);
            out.raw("\"]");
          })};
}

ResultPair tasks_progress(const reply_input& in) {
  text progress = vx_values::replace_all(in.rest(), ascii(list_separator), u":");
  progress = vx_values::replace_all(progress, u"-1", u"0");
  return {Success, std::move(progress)};
}

// The server lists the chain as pairs of parts; each entry shows the second
// part of its pair first.
ResultPair tasks_on_repository_chain(const reply_input& in) {
  const text rest = in.rest();
  value_list entries;
  if (rest.empty()) return {Success, std::move(entries)};
  const text_list parts = split_keeping_empty(rest, ascii(list_separator));
  // Counted from the split rather than by searching the text: overlapping
  // occurrences of the separator would otherwise promise parts that the split
  // never made.
  const std::size_t separators = parts.size() - 1;
  const std::size_t count = (separators + 1) / 2;
  const text separator = ascii(item_separator);
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(value_list{value(split_keeping_empty(parts[2 * i + 1], separator)),
                                 value(split_keeping_empty(parts[2 * i], separator))});
  }
  return {Success, std::move(entries)};
}

ResultPair task_added_to_queue(const reply_input& in) {
  return {Success, arg(tr("Task %1 was added to a queue"), in.rest())};
}

ResultPair task_completed_early(const reply_input& in) {
  return {Failure,
          arg(tr("There is no reason to kill this task. It was completed earlier with the "
                      "status: %1"), in.rest())};
}

ResultPair task_of_wrong_client(const reply_input& in) {
  return {Failure,
          arg(tr("Internal server error: This task belongs to wrong client id: %1"), in.rest())};
}

ResultPair wrong_client_reply(const reply_input& in) {
  return {Failure, arg(tr("Wrong client's reply: %1"), in.rest())};
}

}  // namespace VXGUI::reply_rows
