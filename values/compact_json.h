#pragma once
// The compact JSON form of a value, byte for byte as the result document has
// always been printed (the console's Qt 5 writer):
//  - no white space, no line break; object members in key order;
//  - strings as UTF-8; '"' and '\' escaped with a backslash, the controls
//    U+0008, U+0009, U+000A, U+000C, U+000D as \b \t \n \f \r, the other
//    controls below U+0020 as \u00XX (lower-case hex); U+007F and everything
//    above U+007F as UTF-8, except a surrogate without its partner, which is
//    written as \uXXXX (lower-case hex);
//  - integers and counts in decimal;
//  - a floating-point number in the shortest form that reads back as the
//    same number: whole numbers up to 2^64 in plain digits, others in plain
//    digits or with an exponent ("1e+20", "1.5e-07"), whichever is shorter;
//    a value that is not finite as null;
//  - bytes as the string of their UTF-8 text, or null when that text is
//    empty; the value itself (the result's payload) is cut at its first NUL
//    byte, bytes inside a list or map are not.

#include <string>

#include "values/value.h"

namespace vx_values {

std::string compact_json(const value& v);

// Appends the compact form of `v` to `out`.
void append_compact_json(std::string& out, const value& v);

// The compact form of a floating-point number.
std::string json_number(double number);

}  // namespace vx_values
