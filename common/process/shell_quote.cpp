/*
 * Makes a string usable as exactly one word of a POSIX shell command, either by wrapping it in
 * single quotes or by putting a backslash before each special character.
 */
#include "common/process/shell_quote.h"

#include <string>

namespace velarion_common {

namespace {

// The empty string fails this test, so shell_quote turns it into '' and it still counts as one
// word.
bool is_plain_shell_word(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '@' || c == '%' || c == '+' || c == '=' || c == ':' || c == ',' || c == '.' ||
                       c == '/' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::string shell_quote(const std::string& text) {
  if (is_plain_shell_word(text)) return text;
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  for (const char c : text) {
    // A quote cannot appear inside single quotes, so it closes the quote, adds an escaped quote
    // and reopens it: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

void shield_string_for_command(std::string& text) {
  static constexpr char kEscaped[] = " \t\\'\"^*?[]{}><|;&$!()`~#:@.%";
  std::string shielded;
  shielded.reserve(text.size() * 2);
  for (const char c : text) {
    if (c == '\n') {
      // A backslash before a line feed would be removed as a line continuation, so the line feed
      // is wrapped in quotes instead.
      shielded += "'\n'";
      continue;
    }
    if (c != '\0' && std::char_traits<char>::find(kEscaped, sizeof kEscaped - 1, c) != nullptr) shielded += '\\';
    shielded += c;
  }
  // swap hands the new buffer to the caller's string without copying it.
  text.swap(shielded);
}

}  // namespace velarion_common
