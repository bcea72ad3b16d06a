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

// The filter that the environment sets, applied in this order (the last
// word wins): the first of $XDG_CONFIG_HOME/QtProject/qtlogging.ini (by
// default ~/.config/...) and <each of $XDG_CONFIG_DIRS, by default
// /etc/xdg>/QtProject/qtlogging.ini that exists, then the file named by
// QT_LOGGING_CONF, then QT_LOGGING_RULES.
message_filter filter_from_environment();

}  // namespace vx_diagnostics
