#pragma once
// Whole numbers in texts, read and written as the reply rows and messages
// need them.

#include <optional>

#include "values/text.h"

namespace vx_values {

// The integer that `digits` spells: white space (Unicode's) around it is
// allowed, then an optional sign ('+', '-' or U+2212 MINUS SIGN) and decimal
// digits 0-9 only. Nothing when anything else is there (a group separator, a
// decimal point, a blank inside) or when the number does not fit an int.
std::optional<int> parse_int(text_view digits);

// Decimal text of a number, with '-' for negative ones.
text decimal(long long number);
text decimal(unsigned long long number);
inline text decimal(int number) { return decimal(static_cast<long long>(number)); }
inline text decimal(unsigned int number) { return decimal(static_cast<unsigned long long>(number)); }

}  // namespace vx_values
