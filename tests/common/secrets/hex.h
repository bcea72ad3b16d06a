/*
 * Converts between raw bytes and lower-case hexadecimal text so tests can compare cipher and
 * digest output with fixed strings.
 */
#pragma once
// Hexadecimal helpers for the secrets tests.

#include <string>
#include <vector>

namespace vx_test {

inline std::vector<unsigned char> from_hex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  // Reads two characters at a time; an odd final character is dropped, and a pair with no leading
  // hexadecimal digit makes std::stoi throw.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

inline std::string to_hex(const unsigned char* bytes, std::size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    // High nibble first, so the byte 0x5a gives "5a".
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

inline std::string to_hex(const std::vector<unsigned char>& bytes) { return to_hex(bytes.data(), bytes.size()); }

}  // namespace vx_test
