#pragma once
// Skein-256 with a 256-bit digest (256-bit internal state; plain hashing:
// no key, no personalisation, no tree). No library of the platform offers
// the 256-bit state, so it is written here; the other primitives come from
// libraries (crypto.h).

#include <cstddef>
#include <cstdint>

namespace velarion_common::crypto {

class skein256 {
 public:
  static constexpr std::size_t digest_bytes = 32;

  skein256();

  // Feeds `length` bytes; may be called any number of times before finish.
  void update(const unsigned char* data, std::size_t length);
  // Writes the 32-byte digest. The object must not be used afterwards
  // except to be destroyed or assigned.
  void finish(unsigned char* out);

 private:
  static constexpr std::size_t block_bytes = 32;

  // Runs the compression on `count` full blocks; `position_step` bytes are
  // added to the position tweak before each block.
  void compress(const unsigned char* blocks, std::size_t count, std::size_t position_step);

  std::uint64_t chain_[4];
  std::uint64_t tweak_[2];
  unsigned char buffer_[block_bytes];
  std::size_t buffered_ = 0;
};

// One-shot form.
void skein256_digest(const unsigned char* data, std::size_t length, unsigned char* out);

}  // namespace velarion_common::crypto
