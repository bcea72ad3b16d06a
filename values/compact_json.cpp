/*
 * Turns a value into compact JSON text by a recursive walk. append_value dispatches on the value's
 * kind. Strings go through append_string, which encodes UTF-16 units as UTF-8 with JSON escapes.
 * Floating-point numbers go through json_number, which takes the shortest round-trip digits from
 * shortest() and picks plain or exponent form. Written values get a json_writer over the same
 * output string. compact_json builds a fresh string, while append_compact_json appends to an
 * existing one and marks the top value as outside any container.
 */
#include "values/compact_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "values/json_writer.h"

namespace vx_values {

namespace {

// Only the low four bits count, so callers pass a shifted unit without masking it; e.g. 0x1F >> 4
// gives '1'.
char lower_hex(unsigned digit) { return "0123456789abcdef"[digit & 0xF]; }

void append_unit_escape(std::string& out, char16_t unit) {
  out += "\\u";
  out += lower_hex(unit >> 12);
  out += lower_hex(unit >> 8);
  out += lower_hex(unit >> 4);
  out += lower_hex(unit);
}

// Each unit is chosen by range: ASCII is escaped or copied, units below 0x800 take two bytes,
// other non-surrogates take three, a high surrogate followed by a low one takes four bytes for the
// pair, and a surrogate without its partner is escaped.
void append_string(std::string& out, text_view units) {
  out += '"';
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      switch (unit) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
          if (unit < 0x20) {
            append_unit_escape(out, unit);
          } else {
            out += static_cast<char>(unit);
          }
      }
    } else if (unit < 0x800) {
      // Two bytes, e.g. U+00E9: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives 0xA9.
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // E.g. D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200 = U+1F600.
      const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
      // Skips the low surrogate, which is already encoded.
      ++i;
    } else {
      append_unit_escape(out, unit);
    }
  }
  out += '"';
}

// The shortest digits that read back as `magnitude` (positive, finite), and
// the position of the decimal point relative to them: the number is
// 0.DIGITS x 10^point.
struct shortest_digits {
  std::string digits;
  int point;
};

// With no precision, std::to_chars in scientific form gives the shortest digits that read back
// exactly. D.DDDe±X equals 0.DDDD × 10^(X+1), so the digits without the point and X+1 give the
// result; e.g. 123.45 gives "1.2345e+02", digits "12345", point 3.
shortest_digits shortest(double magnitude) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  shortest_digits out;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') out.digits += c;
  }
  // std::atoi accepts the signed exponent as printed, such as "+02" or "-07".
  out.point = std::atoi(std::string(scientific.substr(e + 1)).c_str()) + 1;
  return out;
}

// Three layouts by point. With point ≤ 0, "15" and −6 give "0.00000015". With point ≥ count, "1"
// and 3 give "100". Otherwise "12345" and 3 give "123.45".
void append_plain(std::string& out, const shortest_digits& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= count) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.point - count), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.point));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(d.point), std::string::npos);
  }
}

// One leading digit, the rest after a point when there is any rest, then a signed exponent of at
// least two digits; e.g. digits "15", point −6 gives "1.5e-07".
void append_exponent(std::string& out, const shortest_digits& d) {
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1, std::string::npos);
  }
  const int exponent = d.point - 1;
  out += exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// `in_container`: `v` is inside a list or a map, where bytes keep what follows a
// NUL (the console converted the payload itself and the elements of its
// containers by two different routes).
void append_value(std::string& out, const value& v, bool in_container) {
  // Lists and maps recurse with in_container true, so only the top-level value's bytes are cut at
  // a NUL.
  switch (v.type()) {
    case value::kind::null:
      out += "null";
      break;
    case value::kind::boolean:
      out += v.as_boolean() ? "true" : "false";
      break;
    case value::kind::integer:
      out += std::to_string(v.as_integer());
      break;
    case value::kind::count:
      out += std::to_string(v.as_count());
      break;
    case value::kind::number:
      // Goes through json_number, so a value that is not finite prints as null here too.
      out += json_number(v.as_number());
      break;
    case value::kind::text:
      append_string(out, v.as_text());
      break;
    case value::kind::texts: {
      out += '[';
      bool first = true;
      for (const text& t : v.as_texts()) {
        if (!first) out += ',';
        first = false;
        append_string(out, t);
      }
      out += ']';
      break;
    }
    case value::kind::list: {
      out += '[';
      bool first = true;
      for (const value& element : v.as_list()) {
        if (!first) out += ',';
        first = false;
        append_value(out, element, true);
      }
      out += ']';
      break;
    }
    case value::kind::map: {
      out += '{';
      bool first = true;
      // Each key is written by append_string, like any other text, before its colon.
      for (const auto& [key, element] : v.as_map()) {
        if (!first) out += ',';
        first = false;
        append_string(out, key);
        out += ':';
        append_value(out, element, true);
      }
      out += '}';
      break;
    }
    case value::kind::bytes: {
      const std::string_view bytes = v.as_bytes().bytes;
      // At the top level the bytes stop at the first NUL; find gives npos when there is none, and
      // substr(0, npos) keeps everything. from_utf8 drops a leading byte order mark and turns
      // malformed bytes into U+FFFD.
      const text decoded = from_utf8(in_container ? bytes : bytes.substr(0, bytes.find('\0')));
      // An empty decoded text prints as null: no bytes, only a byte order mark, or (at the top
      // level) a NUL first.
      if (decoded.empty()) {
        out += "null";
      } else {
        append_string(out, decoded);
      }
      break;
    }
    case value::kind::written: {
      // The writer buffers and appends to `out` only when its buffer fills or when it is destroyed
      // at the end of this block.
      json_writer writer(out);
      v.as_written().write(writer);
      break;
    }
  }
}

}  // namespace

// -0.0 compares equal to 0 and prints as "0". Otherwise the sign is written on its own and the
// digits come from the magnitude.
std::string json_number(double number) {
  if (!std::isfinite(number)) return "null";
  if (number == 0) return "0";
  const double magnitude = std::fabs(number);
  const shortest_digits d = shortest(magnitude);
  std::string out = number < 0 ? "-" : "";
  // Whole numbers that an unsigned 64-bit integer holds print as digits.
  if (magnitude == std::floor(magnitude) && magnitude <= 18446744073709551616.0) {
    append_plain(out, d);
    return out;
  }
  // Otherwise the shorter of the two forms; the exponent form from ten
  // thousandths down.
  const int count = static_cast<int>(d.digits.size());
  // The exponent form is taken below 10^-4: 0.0001 has point −3 (exponent −4) and prints "0.0001",
  // while 0.00001 has point −4 and prints "1e-05".
  bool exponent_form = d.point - 1 < -4;
  if (d.point > 0) {
    // The plain form stays until the exponent reaches a cutoff that grows with the digit count,
    // with the size band of point, and by one when a fraction is present. E.g. 1e20 has digits "1"
    // and point 21, so cutoff = 1 + 4 + 1 = 6, and 20 ≥ 6 gives "1e+20". For 1.5, cutoff = 2 + 4 +
    // 1 + 1 = 8, so it prints "1.5".
    int cutoff = count + 4;
    if (d.point <= 10) {
      ++cutoff;
    } else {
      cutoff += d.point > 100 ? 2 : 1;
    }
    if (count > d.point) ++cutoff;
    exponent_form = d.point - 1 >= cutoff;
  }
  if (exponent_form) {
    append_exponent(out, d);
  } else {
    append_plain(out, d);
  }
  return out;
}

std::string compact_json(const value& v) {
  std::string out;
  append_compact_json(out, v);
  return out;
}

// The value passed in is the payload itself, not a container element, so its bytes are cut at
// their first NUL.
void append_compact_json(std::string& out, const value& v) { append_value(out, v, false); }

}  // namespace vx_values
