#pragma once
// Base64 with the standard alphabet and "=" padding, no line breaks.
// Reentrant; never throws (except on memory exhaustion) and never logs.

#include <string>

namespace vx_utils_common {

// The Base64 text of the bytes of `bytes`, padded to a multiple of 4.
std::string base64_encode(const std::string& bytes);

// The bytes that `text` encodes; the empty text when it holds a character
// outside the alphabet. Lenient otherwise: the length need not be a multiple
// of 4, and an "=" before the end reads as zero bits.
std::string base64_decode(const std::string& text);

}  // namespace vx_utils_common
