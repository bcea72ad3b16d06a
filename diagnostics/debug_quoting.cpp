#include "diagnostics/debug_quoting.h"

#include "values/unicode_properties.h"

namespace vx_diagnostics {

namespace {

using vx_values::text;

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char16_t upper_hex(unsigned digit) { return u"0123456789ABCDEF"[digit & 0xF]; }

void append_hex(text& out, char32_t value, int digits) {
  // Emits the lowest `digits` nibbles, most significant first: code 0x1F600 with 8 digits gives
  // 0001F600.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += upper_hex(value >> shift);
}

}  // namespace

text quoted(vx_values::text_view unquoted) {
  text out;
  out.reserve(unquoted.size() + 2);
  out += u'"';
  for (std::size_t i = 0; i < unquoted.size(); ++i) {
    const char16_t unit = unquoted[i];
    if (unit != u'\\' && unit != u'"' && vx_values::is_printable(unit)) {
      out += unit;
      continue;
    }
    switch (unit) {
      case u'"': out += u"\\\""; continue;
      case u'\\': out += u"\\\\"; continue;
      case u'\b': out += u"\\b"; continue;
      case u'\f': out += u"\\f"; continue;
      case u'\n': out += u"\\n"; continue;
      case u'\r': out += u"\\r"; continue;
      case u'\t': out += u"\\t"; continue;
      default: break;
    }
    if (is_high_surrogate(unit) && i + 1 < unquoted.size() && is_low_surrogate(unquoted[i + 1])) {
      // Decodes the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (unquoted[i + 1] - 0xDC00);
      if (vx_values::is_printable(code)) {
        out += unit;
        out += unquoted[i + 1];
      } else {
        out += u"\\U";
        append_hex(out, code, 8);
      }
      // Skips the low half, which the pair has already consumed.
      ++i;
      continue;
    }
    out += u"\\u";
    append_hex(out, unit, 4);
  }
  out += u'"';
  return out;
}

}  // namespace vx_diagnostics
