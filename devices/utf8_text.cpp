#include "devices/utf8_text.h"

#include <cstddef>

namespace velarion_lsscsi {

namespace {

constexpr char replacement[] = "\xef\xbf\xbd";  // U+FFFD

bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the well-formed sequence at text[at], or 0 when none
// starts there (the ranges of the Unicode standard's table of well-formed
// UTF-8 byte sequences).
std::size_t sequence_length(const std::string& text, std::size_t at) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const std::size_t left = text.size() - at;
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return 1;
  if (b0 >= 0xc2 && b0 <= 0xdf) return left >= 2 && continuation(byte(at + 1)) ? 2 : 0;
  if (b0 >= 0xe0 && b0 <= 0xef) {
    if (left < 3) return 0;
    const unsigned char b1 = byte(at + 1);
    const unsigned char low = b0 == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
    const unsigned char high = b0 == 0xed ? 0x9f : 0xbf;  // no surrogates
    return b1 >= low && b1 <= high && continuation(byte(at + 2)) ? 3 : 0;
  }
  if (b0 >= 0xf0 && b0 <= 0xf4) {
    if (left < 4) return 0;
    const unsigned char b1 = byte(at + 1);
    const unsigned char low = b0 == 0xf0 ? 0x90 : 0x80;   // no overlong forms
    const unsigned char high = b0 == 0xf4 ? 0x8f : 0xbf;  // nothing beyond U+10FFFF
    return b1 >= low && b1 <= high && continuation(byte(at + 2)) && continuation(byte(at + 3)) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string valid_utf8(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    if (length == 0) {
      result += replacement;
      ++at;
    } else {
      result.append(text, at, length);
      at += length;
    }
  }
  return result;
}

}  // namespace velarion_lsscsi
