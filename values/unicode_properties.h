#pragma once
// The character properties that the console's text handling looked up, as
// Unicode 13.0 defines them (the version of the console's Qt 5.15 tables):
// which characters a debug trace prints as they are, which count as white
// space around a number, which are decimal digits.

#include <cstddef>

namespace vx_values {

struct code_range {
  char32_t first;
  char32_t last;
};

// Every character except the control, format, surrogate, private-use and
// unassigned ones (general categories Cc, Cf, Cs, Co, Cn).
bool is_printable(char32_t code_point);

// The separators (categories Zs, Zl, Zp), tab to carriage return and U+0085.
bool is_space(char16_t unit);

// Decimal digits (category Nd) of the Basic Multilingual Plane.
bool is_decimal_digit(char16_t unit);
extern const code_range decimal_digit_ranges[];
extern const std::size_t decimal_digit_range_count;

}  // namespace vx_values
