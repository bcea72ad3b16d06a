#include "common/secrets/skein256.h"

#include <cstring>

namespace velarion_common::crypto {

namespace {

constexpr std::uint64_t kKeyScheduleParity = 0x1BD11BDAA9FC1A22ULL;

// Block types of the unique block iteration, placed in bits 56..61 of the
// second tweak word; bit 62 marks the first block and bit 63 the last.
constexpr std::uint64_t kTypeConfig = 4;
constexpr std::uint64_t kTypeMessage = 48;
constexpr std::uint64_t kTypeOutput = 63;
constexpr std::uint64_t kFirst = 1ULL << 62;
constexpr std::uint64_t kFinal = 1ULL << 63;

constexpr std::uint64_t type_bits(std::uint64_t type) { return type << 56; }

inline std::uint64_t rotl(std::uint64_t x, unsigned n) { return (x << n) | (x >> (64 - n)); }

inline std::uint64_t load_le(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

inline void store_le(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Threefish-256 of `block` under key `k` and tweak `t`, then the feed-forward
// of the unique block iteration: k becomes E(k, t, block) xor block.
void threefish256_ubi(std::uint64_t k[4], const std::uint64_t t[2], const std::uint64_t m[4]) {
  const std::uint64_t ks[5] = {k[0], k[1], k[2], k[3], k[0] ^ k[1] ^ k[2] ^ k[3] ^ kKeyScheduleParity};
  const std::uint64_t ts[3] = {t[0], t[1], t[0] ^ t[1]};
  std::uint64_t x0 = m[0], x1 = m[1], x2 = m[2], x3 = m[3];

#define VX_SKEIN_INJECT(s)                           \
  x0 += ks[(s) % 5];                                 \
  x1 += ks[((s) + 1) % 5] + ts[(s) % 3];             \
  x2 += ks[((s) + 2) % 5] + ts[((s) + 1) % 3];       \
  x3 += ks[((s) + 3) % 5] + static_cast<std::uint64_t>(s);
#define VX_SKEIN_MIX(a, b, c, d, ra, rb) \
  a += b;                                \
  b = rotl(b, ra) ^ a;                   \
  c += d;                                \
  d = rotl(d, rb) ^ c;
  // Eight rounds with the two key injections that follow them; the word
  // permutation (0 3 2 1) is folded into which words each round mixes.
#define VX_SKEIN_EIGHT_ROUNDS(s)                \
  VX_SKEIN_MIX(x0, x1, x2, x3, 14, 16)          \
  VX_SKEIN_MIX(x0, x3, x2, x1, 52, 57)          \
  VX_SKEIN_MIX(x0, x1, x2, x3, 23, 40)          \
  VX_SKEIN_MIX(x0, x3, x2, x1, 5, 37)           \
  VX_SKEIN_INJECT(s)                            \
  VX_SKEIN_MIX(x0, x1, x2, x3, 25, 33)          \
  VX_SKEIN_MIX(x0, x3, x2, x1, 46, 12)          \
  VX_SKEIN_MIX(x0, x1, x2, x3, 58, 22)          \
  VX_SKEIN_MIX(x0, x3, x2, x1, 32, 32)          \
  VX_SKEIN_INJECT((s) + 1)

  VX_SKEIN_INJECT(0)
  VX_SKEIN_EIGHT_ROUNDS(1)
  VX_SKEIN_EIGHT_ROUNDS(3)
  VX_SKEIN_EIGHT_ROUNDS(5)
  VX_SKEIN_EIGHT_ROUNDS(7)
  VX_SKEIN_EIGHT_ROUNDS(9)
  VX_SKEIN_EIGHT_ROUNDS(11)
  VX_SKEIN_EIGHT_ROUNDS(13)
  VX_SKEIN_EIGHT_ROUNDS(15)
  VX_SKEIN_EIGHT_ROUNDS(17)

#undef VX_SKEIN_EIGHT_ROUNDS
#undef VX_SKEIN_MIX
#undef VX_SKEIN_INJECT

  k[0] = x0 ^ m[0];
  k[1] = x1 ^ m[1];
  k[2] = x2 ^ m[2];
  k[3] = x3 ^ m[3];
}

// One whole unique block iteration over a message of at most one block.
void ubi_single_block(std::uint64_t chain[4], std::uint64_t type, const unsigned char* message, std::size_t length) {
  unsigned char block[32] = {};
  std::memcpy(block, message, length);
  const std::uint64_t m[4] = {load_le(block), load_le(block + 8), load_le(block + 16), load_le(block + 24)};
  const std::uint64_t t[2] = {length, type_bits(type) | kFirst | kFinal};
  threefish256_ubi(chain, t, m);
}

}  // namespace

skein256::skein256() : chain_{0, 0, 0, 0} {
  // Configuration: schema "SHA3", version 1, output length 256 bits, no tree.
  unsigned char config[32] = {'S', 'H', 'A', '3', 1, 0, 0, 0};
  store_le(config + 8, 256);
  ubi_single_block(chain_, kTypeConfig, config, sizeof config);
  tweak_[0] = 0;
  tweak_[1] = type_bits(kTypeMessage) | kFirst;
}

void skein256::compress(const unsigned char* blocks, std::size_t count, std::size_t position_step) {
  for (std::size_t i = 0; i < count; ++i, blocks += block_bytes) {
    tweak_[0] += position_step;
    const std::uint64_t m[4] = {load_le(blocks), load_le(blocks + 8), load_le(blocks + 16), load_le(blocks + 24)};
    threefish256_ubi(chain_, tweak_, m);
    tweak_[1] &= ~kFirst;
  }
}

void skein256::update(const unsigned char* data, std::size_t length) {
  if (length == 0) return;
  // The last block is held back until finish: only then is it known to be
  // the final one.
  if (buffered_ + length > block_bytes) {
    if (buffered_ > 0) {
      const std::size_t fill = block_bytes - buffered_;
      std::memcpy(buffer_ + buffered_, data, fill);
      data += fill;
      length -= fill;
      compress(buffer_, 1, block_bytes);
      buffered_ = 0;
    }
    if (length > block_bytes) {
      const std::size_t whole = (length - 1) / block_bytes;
      compress(data, whole, block_bytes);
      data += whole * block_bytes;
      length -= whole * block_bytes;
    }
  }
  std::memcpy(buffer_ + buffered_, data, length);
  buffered_ += length;
}

void skein256::finish(unsigned char* out) {
  std::memset(buffer_ + buffered_, 0, block_bytes - buffered_);
  tweak_[1] |= kFinal;
  compress(buffer_, 1, buffered_);

  const unsigned char counter[8] = {};
  ubi_single_block(chain_, kTypeOutput, counter, sizeof counter);
  for (int i = 0; i < 4; ++i) store_le(out + 8 * i, chain_[i]);
}

void skein256_digest(const unsigned char* data, std::size_t length, unsigned char* out) {
  skein256 hash;
  hash.update(data, length);
  hash.finish(out);
}

}  // namespace velarion_common::crypto
