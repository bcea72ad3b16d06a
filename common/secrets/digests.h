#pragma once
// Digests of buffers and their hexadecimal text.

#include <cstddef>
#include <string>

namespace velarion_common {

// Selector of calculate_digest. Values 0 and 1 both select Streebog.
enum hash_algorithm : int {
  HASH_STREEBOG = 0,
  HASH_GOST_STREEBOG = 1,
  HASH_SHA1 = 2,
  HASH_SHA2 = 3,  // SHA-256 or SHA-512 by hash_size
  HASH_SKEIN = 4,  // Skein-256 or Skein-512 by hash_size (the state size)
  HASH_BLAKE2B = 5,  // BLAKE2b with a hash_size-bit digest
};

// Writes the digest of `length` bytes at `data` to `out`, which must hold
// hash_size / 8 bytes (20 for SHA-1, whatever hash_size says).
//   Streebog: hash_size 256 or 512;  SHA-1: hash_size ignored;
//   SHA-2 and Skein: 256 or 512;  BLAKE2b: 8 to 512 in steps of 8.
// Any other algorithm or size writes nothing and returns false.
bool calculate_digest(hash_algorithm algorithm, int hash_size, const unsigned char* data, std::size_t length,
                      unsigned char* out);

// Lower-case hexadecimal, two digits per byte.
std::string digest_as_string(const unsigned char* bytes, std::size_t length);

}  // namespace velarion_common

namespace vx_utils_common {

// SHA-256 of the buffer as 64 lower-case hexadecimal digits.
std::string calculate_hash_data_buffer(const unsigned char* data, std::size_t length);

// Lower-case hexadecimal, two digits per byte.
std::string digest_as_string(const unsigned char* bytes, std::size_t length);

// Writes bits / 8 bytes to standard output, each as two hexadecimal digits
// and a blank, then a line end.
void print_digest(const unsigned char* bytes, int bits);

}  // namespace vx_utils_common
