#pragma once
// Quoting of one argument for a POSIX shell command line. Every argument
// that this library places into a command line passes through here.

#include <string>

namespace velarion_common {

// `text` unchanged when it is not empty and made of [A-Za-z0-9_@%+=:,./-]
// alone (so ordinary names keep their plain form); otherwise enclosed in
// single quotes, with each single quote inside written as '\''. The shell
// reads the result back as exactly one word equal to `text`.
std::string shell_quote(const std::string& text);

// Escapes `text` in place for a shell word: a backslash goes before each
// blank, tab and each of \ ' " ^ * ? [ ] { } > < | ; & $ ! ( ) ` ~ # : @ . %
// and a line feed becomes a line feed in single quotes (a backslash cannot
// protect it: backslash and line feed is a continuation the shell removes).
// Other characters stay as they are. A non-empty result is one word.
void shield_string_for_command(std::string& text);

}  // namespace velarion_common
