#pragma once
// The installation's password rule and random number texts. Reentrant;
// neither logs.

#include <cstdint>
#include <string>

namespace vx_utils_common {

// True when `password` has at least 12 characters with at least one upper-
// case letter, one punctuation character and one digit (each byte tested
// with isupper, ispunct and isdigit), and `refuse` is false; the
// message is then untouched. Otherwise the result is false and `message`
// receives the rule: "Password minimum length must be no shorter than 12
// symbols and must contain at least 1 upper case letter, 1 special
// character, 1 digit".
bool check_password_complexity(const std::string& password, std::string& message, bool refuse);

// A number drawn uniformly from 1 to `max` in decimal, from a Mersenne
// Twister seeded by the system's random device and the clock. Not for
// secrets. The empty text when `max` is 0.
std::string generate_number_as_str(std::uint32_t max);

}  // namespace vx_utils_common
