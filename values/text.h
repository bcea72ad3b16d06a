#pragma once
// Text as the reply rows count it: UTF-16 code units, so that "the rest after
// a keyword", sections, splits and lengths agree with the console's counting
// for every text, non-ASCII included.
//
// Conversions from and to UTF-8 never fail: what is not well-formed becomes
// a replacement rather than an error.

#include <string>
#include <string_view>

namespace vx_values {

using text = std::u16string;
using text_view = std::u16string_view;

// The replacement character that stands for undecodable input.
inline constexpr char16_t replacement_character = 0xFFFD;

// UTF-8 to text. Each byte that does not start a well-formed sequence (a
// stray continuation byte, an overlong form, an encoded surrogate, a code
// point beyond U+10FFFF, a sequence cut short) becomes one U+FFFD and
// decoding resumes at the next byte. A byte order mark at the very start is
// dropped; anywhere else it stays. Noncharacters (U+FFFF...) stay.
text from_utf8(std::string_view bytes);

// The code point of the well-formed UTF-8 sequence that starts at `at`, and
// its length in bytes; a length of 0 when the bytes there do not start one
// (from_utf8() makes such a byte one U+FFFD).
struct utf8_sequence {
  char32_t code_point;
  std::size_t length;
};
utf8_sequence decode_utf8_at(std::string_view bytes, std::size_t at);

// Text to UTF-8. A surrogate without its partner becomes '?'.
std::string to_utf8(text_view units);

// ASCII (or any Latin-1) bytes as text, one unit per byte: for literals.
text latin1(std::string_view bytes);

}  // namespace vx_values
