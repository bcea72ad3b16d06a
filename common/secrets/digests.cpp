/*
 * Maps the installation's hash_algorithm and size choices onto crypto::hash_kind values, and
 * renders digests as lowercase hexadecimal. choice_of checks the pair, then calculate_digest hands
 * the buffer to crypto::digest. The vx_utils_common helpers wrap SHA-256 and the hex output for
 * callers that need no choice.
 */
#include "common/secrets/digests.h"

#include <iostream>
#include <optional>

#include "common/secrets/crypto.h"

namespace {

using velarion_common::crypto::hash_kind;

struct digest_choice {
  hash_kind kind;
  unsigned blake2b_bits;
};

// Returns nullopt for an unsupported size. HASH_SHA1 ignores hash_size, and both Streebog names
// map the same way.
std::optional<digest_choice> choice_of(velarion_common::hash_algorithm algorithm, int hash_size) {
  using namespace velarion_common;
  switch (algorithm) {
    case HASH_STREEBOG:
    case HASH_GOST_STREEBOG:
      if (hash_size == 256) return digest_choice{hash_kind::streebog256, 0};
      if (hash_size == 512) return digest_choice{hash_kind::streebog512, 0};
      return std::nullopt;
    case HASH_SHA1:
      return digest_choice{hash_kind::sha1, 0};
    case HASH_SHA2:
      if (hash_size == 256) return digest_choice{hash_kind::sha256, 0};
      if (hash_size == 512) return digest_choice{hash_kind::sha512, 0};
      return std::nullopt;
    case HASH_SKEIN:
      if (hash_size == 256) return digest_choice{hash_kind::skein256, 0};
      if (hash_size == 512) return digest_choice{hash_kind::skein512, 0};
      return std::nullopt;
    case HASH_BLAKE2B:
      // For example, 256 gives a 32-byte BLAKE2b digest, while 100 is refused.
      if (hash_size < 8 || hash_size > 512 || hash_size % 8 != 0) return std::nullopt;
      return digest_choice{hash_kind::blake2b, static_cast<unsigned>(hash_size)};
  }
  return std::nullopt;
}

std::string hex_of(const unsigned char* bytes, std::size_t length) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    // The high nibble comes first, so byte 0xa5 becomes "a5".
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace

namespace velarion_common {

bool calculate_digest(hash_algorithm algorithm, int hash_size, const unsigned char* data, std::size_t length,
                      unsigned char* out) {
  const auto choice = choice_of(algorithm, hash_size);
  // The caller's out is left untouched when the choice is refused.
  if (!choice) return false;
  return crypto::digest(choice->kind, choice->blake2b_bits, data, length, out);
}

std::string digest_as_string(const unsigned char* bytes, std::size_t length) { return hex_of(bytes, length); }

}  // namespace velarion_common

namespace vx_utils_common {

std::string calculate_hash_data_buffer(const unsigned char* data, std::size_t length) {
  unsigned char digest[32];
  // Returns an empty string on any failure, which cannot be mistaken for the 64-character hex
  // result.
  if (!velarion_common::calculate_digest(velarion_common::HASH_SHA2, 256, data, length, digest)) return {};
  return hex_of(digest, sizeof digest);
}

std::string digest_as_string(const unsigned char* bytes, std::size_t length) { return hex_of(bytes, length); }

void print_digest(const unsigned char* bytes, int bits) {
  static constexpr char digits[] = "0123456789abcdef";
  // Prints bits / 8 bytes, each as two hex digits and a blank. For example, 16 bits prints two
  // pairs, and any remainder below 8 bits is dropped.
  for (int i = 0; i < bits / 8; ++i) {
    std::cout << digits[bytes[i] >> 4] << digits[bytes[i] & 0x0f] << ' ';
  }
  std::cout << std::endl;
}

}  // namespace vx_utils_common
