/*
 * Helpers that rows use to decode replies, cut them into parts and find terminal colour sequences,
 * built on the shared text operations.
 */
#include "replies/extraction.h"

#include "values/unicode_properties.h"

namespace VXGUI {

text decode(const std::string& bytes) { return vx_values::from_utf8(bytes); }

text ascii(const char* constant) { return vx_values::latin1(constant); }

text_list split_keeping_empty(vx_values::text_view whole, vx_values::text_view separator) {
  return vx_values::split(whole, separator, vx_values::empty_parts::keep);
}

std::size_t colour_sequence_end(std::string_view utf8, std::size_t at) {
  if (at + 1 >= utf8.size() || utf8[at] != '\x1B' || utf8[at + 1] != '[') return std::string_view::npos;
  std::size_t next = at + 2;
  bool any = false;
  while (next < utf8.size()) {
    if (utf8[next] == ';') {
      ++next;
    } else {
      const vx_values::utf8_sequence sequence = vx_values::decode_utf8_at(utf8, next);
      // A sequence that fails to decode or lies beyond the Basic Multilingual Plane ends the run.
      if (sequence.length == 0 || sequence.code_point > 0xFFFF ||
          !vx_values::is_decimal_digit(static_cast<char16_t>(sequence.code_point))) {
        break;
      }
      next += sequence.length;
    }
    any = true;
  }
  // At least one digit or ';' must come before the 'm': "\x1B[1;31m" at 0 ends at 7, while
  // "\x1B[m" gives npos.
  if (!any || next >= utf8.size() || utf8[next] != 'm') return std::string_view::npos;
  return next + 1;
}

}  // namespace VXGUI
