#pragma once
// A text as a debug trace shows it: in double quotes, with the characters a
// terminal would not show plainly written as escapes, so that a trace line
// reads the same as the console's (Qt's debug stream) always did.

#include "values/text.h"

namespace vx_diagnostics {

// `"` + the text + `"`: '"' and '\' with a backslash before them; backspace,
// form feed, line feed, carriage return and tab as \b \f \n \r \t; every
// other character that is not printable (control, format, private-use,
// unassigned, a lone surrogate) as \uXXXX, or \U00XXXXXX beyond the Basic
// Multilingual Plane, upper-case hex. Printable characters stay as they are.
vx_values::text quoted(vx_values::text_view unquoted);

}  // namespace vx_diagnostics
