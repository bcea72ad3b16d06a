#pragma once
// User messages: the translation lookup and the filling of placeholders.
//
// No translation is installed, so a message is its source text; going
// through tr() keeps the messages findable as messages. Placeholders are
// %1, %2... in the message's own (ASCII) text.

#include <initializer_list>
#include <string_view>

#include "values/text.h"

namespace vx_values {

// The message for the UTF-8 source text `source`.
text tr(std::string_view source);

// Every occurrence of the lowest-numbered placeholder ("%" and one or two
// digits, or "%L" and the digits) replaced by `value`. `value` itself is
// never searched for placeholders. A message without a placeholder comes
// back unchanged.
text arg(text_view message, text_view value);
// The same with the number in decimal; "%L1" takes it without the grouping
// of digits a locale would add.
text arg(text_view message, long long number);

// Several values at once: the lowest placeholder number takes the first
// value, the next number the second, and so on; none of the values is
// searched for placeholders (so a value holding "%2" stays as it is).
text args(text_view message, std::initializer_list<text_view> values);

}  // namespace vx_values
