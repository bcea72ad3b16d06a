/*
 * Reads and writes whole numbers as text. parse_int trims Unicode white space, takes one sign and
 * sums the digits as a negative number so INT_MIN fits. decimal() formats with std::to_chars and
 * widens the ASCII result through latin1.
 */
#include "values/number_text.h"

#include <charconv>
#include <climits>

#include "values/unicode_properties.h"

namespace vx_values {

std::optional<int> parse_int(text_view digits) {
  std::size_t begin = 0;
  std::size_t end = digits.size();
  while (begin < end && is_space(digits[begin])) ++begin;
  while (end > begin && is_space(digits[end - 1])) --end;
  if (begin == end) return std::nullopt;
  bool negative = false;
  if (digits[begin] == u'+' || digits[begin] == u'-' || digits[begin] == u'\u2212') {
    negative = digits[begin] != u'+';
    ++begin;
  }
  if (begin == end) return std::nullopt;
  // Accumulated as a negative number, whose range holds INT_MIN.
  long long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const char16_t c = digits[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 - (c - u'0');
    if (value < INT_MIN) return std::nullopt;
  }
  if (!negative) {
    if (value < -INT_MAX) return std::nullopt;
    value = -value;
  }
  return static_cast<int>(value);
}

namespace {

template <class Number>
text decimal_of(Number number) {
  // Room for the widest 64-bit value: 20 digits unsigned, or a sign and 19 digits.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return latin1(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace

text decimal(long long number) { return decimal_of(number); }
text decimal(unsigned long long number) { return decimal_of(number); }

}  // namespace vx_values
