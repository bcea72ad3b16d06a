/*
 * Wraps text in a delimiter using std::quoted, escaping each delimiter and escape character; every
 * overload leads to make_quoted_std.
 */
#include "config/quoting.h"

#include <iomanip>
#include <sstream>

namespace velarion {

std::string make_quoted_std(const std::string& text, char delim, char escape) {
  std::ostringstream out;
  out << std::quoted(text, delim, escape);
  return out.str();
}

std::string as_quoted(const std::string& text, char delim, char escape) {
  return make_quoted_std(text, delim, escape);
}

std::string as_quoted(const char* text, char delim, char escape) {
  return make_quoted_std(std::string(text), delim, escape);
}

// For example, it's becomes 'it\'s'.
std::string as_quoted_single(const std::string& text) { return as_quoted(text, '\'', '\\'); }

}  // namespace velarion
