#pragma once
// Whether the console destinations colour their texts.
//
// Colour sequences belong on a terminal: by default (Auto) a console
// destination colours only when its standard stream is a terminal. The
// logging configuration may ask for them anyway (Always) or never (Never).
// A NO_COLOR environment variable that is set and not empty turns them off
// whatever the configuration says: the user's wish wins over an
// installation-wide file.

#include <cstdint>
#include <string>

namespace VxDestination {

enum class ConsoleColours : std::uint8_t { Auto = 0, Always = 1, Never = 2 };

// "auto", "always", "never": the values of the configuration key
// "console_colours".
std::string to_string(ConsoleColours setting);
// Exact match of a text above: stores its value and returns true; otherwise
// leaves `setting` alone and returns false.
bool from_string(const std::string& text, ConsoleColours& setting);

// Whether texts written to descriptor `fd` may carry colour sequences under
// `setting` and the environment's NO_COLOR.
bool console_colours_wanted(ConsoleColours setting, int fd);

}  // namespace VxDestination
