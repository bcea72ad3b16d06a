#pragma once
// Quoting of names in messages, in the form the standard quoted-string
// manipulator writes: delimiter, text with every delimiter and escape
// character preceded by the escape character, delimiter.

#include <string>

namespace velarion {

// Writes std::quoted(text, delim, escape) into a string stream and returns its text.
std::string make_quoted_std(const std::string& text, char delim, char escape);

std::string as_quoted(const std::string& text, char delim = '"', char escape = '\\');
// `text` must not be null.
std::string as_quoted(const char* text, char delim = '"', char escape = '\\');

// as_quoted with a single quote as delimiter and a backslash as escape.
std::string as_quoted_single(const std::string& text);

}  // namespace velarion
