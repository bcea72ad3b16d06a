/*
 * Converts the colour setting to and from its configuration text, and decides for a descriptor
 * whether colour sequences may be written. A non-empty NO_COLOR overrides any setting.
 */
#include "logging/console_colours.h"

#include <unistd.h>

#include <cstdlib>

namespace VxDestination {

std::string to_string(ConsoleColours setting) {
  switch (setting) {
    case ConsoleColours::Always: return "always";
    case ConsoleColours::Never: return "never";
    case ConsoleColours::Auto: break;
  }
  return "auto";
}

bool from_string(const std::string& text, ConsoleColours& setting) {
  // Compares against to_string of each value, so the accepted texts are exactly lower-case "auto",
  // "always" and "never".
  for (const ConsoleColours candidate : {ConsoleColours::Auto, ConsoleColours::Always, ConsoleColours::Never}) {
    if (text == to_string(candidate)) {
      setting = candidate;
      return true;
    }
  }
  return false;
}

bool console_colours_wanted(ConsoleColours setting, int fd) {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  switch (setting) {
    case ConsoleColours::Always: return true;
    case ConsoleColours::Never: return false;
    case ConsoleColours::Auto: break;
  }
  // isatty returns 1 only when the descriptor refers to a terminal.
  return ::isatty(fd) == 1;
}

}  // namespace VxDestination
