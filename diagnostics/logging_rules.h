#pragma once
// Which diagnostic messages are written: the message types of the category
// "default", switched by logging rules in the form the console's Qt message
// log reads them, so that settings made for it keep working:
//
//   <category>[.<type>] = true|false
//
// one rule per line (';' also ends a rule in QT_LOGGING_RULES); <type> is
// debug, info, warning or critical, none meaning all four; <category> may
// start and/or end with '*' as a wildcard ("*", "default", "def*", "*ult",
// "*fau*"); a later rule overrides an earlier one. White space around names
// and values is ignored; lines that are not rules (no '=', two '=', a value
// other than true or false, a '*' inside a name) are ignored. A line
// "[Rules]" (any letter case) starts the section of rules and any other
// "[...]" line ends it.

#include <cstddef>
#include <string_view>

namespace vx_diagnostics {

enum class message_type { debug = 0, info = 1, warning = 2, critical = 3 };

class message_filter {
 public:
  // Every type enabled.
  message_filter() = default;

  bool enabled(message_type type) const { return enabled_[static_cast<int>(type)]; }

  // Applies the rules of the UTF-8 text `rules` in order. With
  // `implicit_section` the text starts inside the section of rules (the
  // variable); without it, only the lines of a "[Rules]" section count (the
  // files).
  void apply(std::string_view rules, bool implicit_section);

 private:
  bool enabled_[4] = {true, true, true, true};
};

// Rule files longer than this are not read: a file of rules is a few lines.
inline constexpr std::size_t rules_file_max_bytes = 64 * 1024;

// The filter that the environment sets, applied in this order (the last
// word wins): the first of $XDG_CONFIG_HOME/QtProject/qtlogging.ini (by
// default ~/.config/...) and <each of $XDG_CONFIG_DIRS, by default
// /etc/xdg>/QtProject/qtlogging.ini that is a regular file, then the file
// named by QT_LOGGING_CONF, then QT_LOGGING_RULES. A file is read only when
// it is a regular file of at most rules_file_max_bytes, so that reading the
// rules never waits and never takes more than that (a FIFO or a device
// counts as no file); reading never fails.
message_filter filter_from_environment();

}  // namespace vx_diagnostics
