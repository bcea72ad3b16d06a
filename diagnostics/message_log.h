#pragma once
// The diagnostic messages of vx_command: one line per message, the text as
// UTF-8, in the form the console's Qt message log wrote them (its default
// handler, without a message pattern), filtered by the logging rules of the
// environment (logging_rules.h), which are read once, at the first message.
//
// Everything said about one request (its trace, the channel's warnings, what
// the interpretation reports) goes by one route, the `message_route` that the
// caller hands to the request: standard error for a single run, the
// request's own buffer in a batch, a test's collector in the tests.

#include <functional>
#include <string>
#include <string_view>

#include "diagnostics/logging_rules.h"
#include "values/text.h"

namespace vx_diagnostics {

// Receives one enabled line at a time: UTF-8, with its line end.
using message_sink = std::function<void(message_type type, std::string_view line)>;

// Writes `line` to standard error whole; safe to call from several threads.
void write_to_standard_error(message_type type, std::string_view line);

class message_route {
 public:
  // Standard error.
  message_route();
  // `sink` (called on the writing thread; it must be safe where the route is
  // shared between threads); an empty sink is standard error.
  explicit message_route(message_sink sink);

  // Writes `message` and a line end when the rules enable `type`. The line
  // ends early at a U+0000 in `message`, as a C string would.
  void write(message_type type, vx_values::text_view message) const;
  void debug(vx_values::text_view message) const { write(message_type::debug, message); }
  void info(vx_values::text_view message) const { write(message_type::info, message); }
  void critical(vx_values::text_view message) const { write(message_type::critical, message); }
  // A line of UTF-8 (without its line end) that no rule silences: the
  // channel's warnings and hints.
  void always(std::string_view line) const;

 private:
  message_sink sink_;
};

// The route of the program's own messages (usage, option errors).
const message_route& standard_error();

}  // namespace vx_diagnostics
