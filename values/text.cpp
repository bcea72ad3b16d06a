/*
 * Converts between UTF-8 bytes and UTF-16 text. decode_utf8_at checks one sequence: lead range,
 * length, continuation bytes, overlong form, surrogates and the U+10FFFF limit. from_utf8 uses it
 * for every non-ASCII byte, writing one U+FFFD per rejected byte and a surrogate pair above
 * U+FFFF. to_utf8 joins surrogate pairs back and encodes through append_utf8, while latin1 widens
 * each byte to one unit.
 */
#include "values/text.h"

#include <cstdint>

namespace vx_values {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

utf8_sequence decode_utf8_at(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t needed = 0;
  char32_t minimum = 0;
  char32_t code = 0;
  // C0 and C1 leads could only encode values below 0x80, so they are rejected at once, as is any
  // continuation byte.
  if (lead < 0xC2) {
    return {0, 0};  // a continuation byte, or the lead of an overlong pair
  } else if (lead < 0xE0) {
    needed = 2, minimum = 0x80, code = lead & 0x1F;
  } else if (lead < 0xF0) {
    needed = 3, minimum = 0x800, code = lead & 0x0F;
  } else if (lead < 0xF5) {
    needed = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return {0, 0};
  }
  // A sequence cut short by the end of the bytes is rejected.
  if (bytes.size() - at < needed) return {0, 0};
  for (std::size_t i = 1; i < needed; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if (!is_continuation(next)) return {0, 0};
    code = (code << 6) | (next & 0x3F);
  }
  // E.g. E0 80 80 gives 0, below 0x800; ED A0 80 gives surrogate D800; F4 90 80 80 gives 0x110000;
  // each is rejected.
  if (code < minimum || is_surrogate(code) || code > 0x10FFFF) return {0, 0};
  return {code, needed};
}

namespace {

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

text from_utf8(std::string_view bytes) {
  text out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  // Only a mark that opens the text is a byte order mark.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < bytes.size()) {
    const auto ascii = static_cast<unsigned char>(bytes[at]);
    if (ascii < 0x80) {
      out += static_cast<char16_t>(ascii);
      ++at;
      continue;
    }
    const utf8_sequence d = decode_utf8_at(bytes, at);
    // Moves on by one byte only, so each byte after a bad lead is tried again; C3 followed by 'A'
    // gives U+FFFD and then 'A'.
    if (d.length == 0) {
      out += replacement_character;
      ++at;
    } else if (d.code_point < 0x10000) {
      out += static_cast<char16_t>(d.code_point);
      at += d.length;
    } else {
      // E.g. U+1F600: v = 0xF600, high unit 0xD800 + 0x3D = D83D, low unit 0xDC00 + 0x200 = DE00.
      const char32_t v = d.code_point - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
      at += d.length;
    }
  }
  return out;
}

std::string to_utf8(text_view units) {
  std::string out;
  // One byte per unit is a lower bound; units from 0x80 up take more bytes.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
               units[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Any surrogate not consumed as part of a pair above is unpaired.
      out += '?';
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

text latin1(std::string_view bytes) {
  text out;
  out.reserve(bytes.size());
  for (const char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace vx_values
