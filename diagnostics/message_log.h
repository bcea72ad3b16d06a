#pragma once
// The diagnostic messages of vx_command on standard error: one line per
// message, the text as UTF-8, in the form the console's Qt message log wrote
// them (its default handler, without a message pattern), filtered by the
// logging rules of the environment (logging_rules.h), which are read once,
// at the first message.
//
// Safe to call from several threads; each line is written whole.

#include <functional>
#include <string>
#include <string_view>

#include "diagnostics/logging_rules.h"
#include "values/text.h"

namespace vx_diagnostics {

// Writes `message` and a line end when the rules enable `type`. The line
// ends early at a U+0000 in `message`, as a C string would.
void write_message(message_type type, vx_values::text_view message);

inline void debug(vx_values::text_view message) { write_message(message_type::debug, message); }
inline void info(vx_values::text_view message) { write_message(message_type::info, message); }
inline void critical(vx_values::text_view message) { write_message(message_type::critical, message); }

// Where enabled lines go instead of standard error (tests); `line` is the
// UTF-8 line with its line end. An empty sink restores standard error.
// Returns the previous sink.
using message_sink = std::function<void(message_type type, std::string_view line)>;
message_sink set_message_sink(message_sink sink);

// While it lives, the enabled lines written on the constructing thread are
// appended to `*lines` (UTF-8, each with its line end) instead of going to
// the sink or to standard error; other threads are not affected. `lines`
// must outlive it. Captures nest: the innermost one wins. Lets a program
// that runs requests side by side write each request's trace whole.
class thread_capture {
 public:
  explicit thread_capture(std::string* lines);
  ~thread_capture();
  thread_capture(const thread_capture&) = delete;
  thread_capture& operator=(const thread_capture&) = delete;

 private:
  std::string* previous_;
};

}  // namespace vx_diagnostics
