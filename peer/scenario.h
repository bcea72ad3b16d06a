#pragma once
// A scenario of the reference peer: which reply (and payload) answers which
// request, and how the peer misbehaves on purpose.
//
// The file is JSON:
//   {
//     "on_connect": "answer" | "close_after_handshake",     (optional)
//     "entries": [
//       { "match": "LIST TASKS",          the request starts with this text
//         "reply": "TASK WAS KILLED",     the reply text, sent alone
//         "action": "reply" | "close" | "never_answer",     (optional)
//         "delay_ms": 0,                  wait before answering (optional);
//                                         from 9223372036854 (about 292
//                                         years, the timer's limit) on: for ever
//         "close_after_reply": false,     close (with a TLS close notification)
//                                         once everything is sent (optional)
//         "payload": { ... } }            see payload_builder.h (optional)
//     ]
//   }
// Entries are tried in order; the first whose "match" is a prefix of the
// request answers. A request that no entry matches is answered with
// "UNKNOWN REQUEST". A field that is not one of these is refused, so that a
// misspelt one is not silently left out.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "peer/payload_builder.h"

namespace vx_peer {

enum class connect_action { answer, close_after_handshake };
enum class entry_action { reply, close, never_answer };

struct scenario_entry {
  std::string match;
  std::string reply;
  entry_action action = entry_action::reply;
  std::chrono::milliseconds delay{0};
  bool close_after_reply = false;
  std::optional<payload_bytes> payload;
};

struct scenario {
  connect_action on_connect = connect_action::answer;
  std::vector<scenario_entry> entries;

  // The entry that answers `request`, or null.
  const scenario_entry* find(const std::string& request) const;
};

// Reads a scenario file (a regular file or a pipe); throws
// std::runtime_error naming the file and the fault when it cannot be read or
// is not a valid scenario.
scenario load_scenario(const std::string& path);

// The same from JSON text (`origin` names it in error messages). The message
// of a fault names where it is: "line L, column C" for JSON syntax (columns
// count characters), the entry ("entry 2 (match \"KILL\")", counted from 1)
// and the field for the rest.
scenario parse_scenario(const std::string& json_text, const std::string& origin);

}  // namespace vx_peer
