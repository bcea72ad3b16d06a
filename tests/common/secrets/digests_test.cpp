/*
 * Tests calculate_digest, the hasher class and the hex helpers on inputs whose lengths sit on
 * either side of block and padding edges. Each supported algorithm hashes a fixed pattern at every
 * length in kLengths, and the joined digests are reduced with SHA-256 to one value compared with a
 * precomputed string. Other tests check four things: unsupported choices and injected library
 * failures return false without touching the output, exactly the digest size is written, split
 * input gives the one-shot Skein-256 digest, and the hex and print helpers produce the expected
 * text.
 */
#include "common/secrets/digests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/secrets/crypto.h"
#include "tests/common/secrets/hex.h"

namespace {

using namespace velarion_common;
using bytes = std::vector<unsigned char>;

// Lengths around the block sizes of every algorithm (32, 64 and 128 bytes)
// and around the 55/56 and 111/112 padding edges of MD5 and SHA.
const std::size_t kLengths[] = {0, 1, 31, 32, 33, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 255, 256, 257};

// Gives deterministic bytes that are not constant: byte i is (i*31+7) mod 256, so the data starts
// 7, 38, 69.
bytes pattern(std::size_t length) {
  bytes data(length);
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 31 + 7);
  return data;
}

// SHA-256 over the digests of all kLengths patterns, one after the other.
std::string digest_of_digests(hash_algorithm algorithm, int size, std::size_t out_bytes) {
  // Digests are appended in kLengths order, so the combined value changes if any one length's
  // digest or the order changes.
  bytes all;
  for (const std::size_t length : kLengths) {
    const bytes data = pattern(length);
    bytes out(out_bytes);
    EXPECT_TRUE(calculate_digest(algorithm, size, data.data(), data.size(), out.data())) << length;
    all.insert(all.end(), out.begin(), out.end());
  }
  unsigned char combined[32];
  // Reducing everything to one 32-byte SHA-256 keeps each expected entry to 64 hex characters.
  EXPECT_TRUE(calculate_digest(HASH_SHA2, 256, all.data(), all.size(), combined));
  return vx_test::to_hex(combined, sizeof combined);
}

TEST(CalculateDigest, InputsAroundBlockSizesMatchIndependentTools) {
  // Expected values computed with Python's hashlib and, for Streebog, the
  // openssl tool with the GOST provider and Botan, which agree.
  const struct {
    hash_algorithm algorithm;
    // Size in bits. HASH_SHA1 ignores it, so 256 still gives 20 bytes. For HASH_BLAKE2B it picks
    // the output length, so 8 bits gives a one-byte digest.
    int size;
    std::size_t out_bytes;
    const char* expected;
  } cases[] = {
      {HASH_SHA1, 256, 20, "9534df28484ca0cc3c9dd0497d615882e6b8ee8d4039c43c617f442585bb444f"},
      {HASH_SHA2, 256, 32, "d185b05421bce47d127cb3b36da2ffb248290814366264f8955a00cc1f56c049"},
      {HASH_SHA2, 512, 64, "f2cf35628a661cb3257f6496be1f29d92fbacb83157fcd607f1a741debc4bbcb"},
      {HASH_BLAKE2B, 8, 1, "65f79454ba2f96e362fb7e49e4ea3e0e3fed2f841648de82b796cd952bb7b429"},
      {HASH_BLAKE2B, 160, 20, "e864279f83d897dd28a1b69544a36b675c0c7320c9b178597ee7ac0e6e6b9b03"},
      {HASH_BLAKE2B, 256, 32, "c814ffa636a22182f825de814b4af8d5546542b65952440d433d0e0302df43b5"},
      {HASH_BLAKE2B, 384, 48, "cccc5e183a6c4ff4d9fe9d3ff93f06086624f3377f33be6b5b9eb92f88aba699"},
      {HASH_BLAKE2B, 512, 64, "dfe146f273a42a26ba6fbcf3982a5c376422728ca1210f7f0aad6b848fe872e8"},
      {HASH_STREEBOG, 256, 32, "4803a18f35330c92313d562ba354d8486f5926db56d65ef3d525622132742741"},
      {HASH_GOST_STREEBOG, 256, 32, "4803a18f35330c92313d562ba354d8486f5926db56d65ef3d525622132742741"},
      {HASH_STREEBOG, 512, 64, "fb81315edd5df97ef700e70f0f82b1d02081a101e813b825e0b035078a6a3bc4"},
      {HASH_GOST_STREEBOG, 512, 64, "fb81315edd5df97ef700e70f0f82b1d02081a101e813b825e0b035078a6a3bc4"},
      {HASH_SKEIN, 512, 64, "eb8a9e2b5e138684a4320dec704936e4db50faa99ca25011b9cc592c2fff6568"},
  };
  // The HASH_STREEBOG and HASH_GOST_STREEBOG rows share expected values at both 256 and 512 bits.
  for (const auto& c : cases) {
    EXPECT_EQ(digest_of_digests(c.algorithm, c.size, c.out_bytes), c.expected)
        << "algorithm " << c.algorithm << ", size " << c.size;
  }
}

// Skein-256 is ours alone: no tool computes it, so beyond the published
// vectors every split of the input must give the one-shot digest (the
// last block is held back until the end; a slip there shows up here).
TEST(CalculateDigest, SkeinTwoFiftySixIsIndependentOfHowInputArrives) {
  for (const std::size_t length : kLengths) {
    const bytes data = pattern(length);
    unsigned char whole[32];
    ASSERT_TRUE(calculate_digest(HASH_SKEIN, 256, data.data(), data.size(), whole));
    // split runs from 0 to length inclusive, so a zero-length update is tried both first and last.
    for (std::size_t split = 0; split <= length; ++split) {
      // A fresh hasher for each split, so no state carries over from the previous split.
      crypto::hasher parts(crypto::hash_kind::skein256);
      parts.update(data.data(), split);
      parts.update(data.data() + split, length - split);
      unsigned char out[32];
      ASSERT_TRUE(parts.finish(out));
      ASSERT_EQ(vx_test::to_hex(out, 32), vx_test::to_hex(whole, 32)) << "length " << length << " split " << split;
    }
  }
}

TEST(CalculateDigest, UnsupportedChoicesWriteNothing) {
  // Besides bad sizes, the cases include the algorithm numbers 6 and -1, which are cast into
  // hash_algorithm below.
  const struct {
    int algorithm;
    int size;
  } cases[] = {{HASH_SHA2, 384}, {HASH_SHA2, 0}, {HASH_SKEIN, 384}, {HASH_SKEIN, 1024}, {HASH_STREEBOG, 384},
               {HASH_GOST_STREEBOG, 128}, {HASH_BLAKE2B, 0}, {HASH_BLAKE2B, 7}, {HASH_BLAKE2B, 520},
               {HASH_BLAKE2B, -8}, {6, 256}, {-1, 256}};
  const bytes data = pattern(100);
  for (const auto& c : cases) {
    // The buffer is prefilled with 0xAA so that any byte written by a failed call shows up.
    bytes out(128, 0xAA);
    EXPECT_FALSE(calculate_digest(static_cast<hash_algorithm>(c.algorithm), c.size, data.data(), data.size(), out.data()))
        << c.algorithm << "/" << c.size;
    EXPECT_EQ(out, bytes(128, 0xAA)) << c.algorithm << "/" << c.size;
  }
}

TEST(CalculateDigest, WritesExactlyTheDigestSize) {
  // written is the number of bytes expected to change, for example 24 bits of BLAKE2B is 3 bytes.
  // Every byte after it must still be 0xAA.
  const struct {
    hash_algorithm algorithm;
    int size;
    std::size_t written;
  } cases[] = {{HASH_SHA1, 512, 20}, {HASH_SHA1, 0, 20},     {HASH_SHA2, 256, 32},     {HASH_SKEIN, 256, 32},
               {HASH_BLAKE2B, 24, 3}, {HASH_STREEBOG, 512, 64}, {HASH_BLAKE2B, 512, 64}};
  const bytes data = pattern(10);
  for (const auto& c : cases) {
    bytes out(128, 0xAA);
    ASSERT_TRUE(calculate_digest(c.algorithm, c.size, data.data(), data.size(), out.data()));
    EXPECT_EQ(bytes(out.begin() + c.written, out.end()), bytes(128 - c.written, 0xAA)) << c.algorithm << "/" << c.size;
  }
}

// Makes this thread's OpenSSL digest updates fail while it lives.
class failing_digest_updates {
 public:
  // Sets the thread-local failure switch in the constructor and clears it in the destructor, so
  // leaving the scope, even on a failed assertion, restores normal updates.
  failing_digest_updates() { crypto::detail::fail_digest_updates_in_this_thread(true); }
  ~failing_digest_updates() { crypto::detail::fail_digest_updates_in_this_thread(false); }
  failing_digest_updates(const failing_digest_updates&) = delete;
  failing_digest_updates& operator=(const failing_digest_updates&) = delete;
};

// A failed update of the library was ignored, and the digest of partial
// input was reported as a success.
TEST(CalculateDigest, ALibraryFailureIsNeverASuccess) {
  crypto::hasher md5(crypto::hash_kind::md5);
  md5.update("abc", 3);
  {
    failing_digest_updates failing;
    // Only this update fails and the next one succeeds, yet the hasher stays invalid, so a single
    // failure is remembered until finish.
    md5.update("def", 3);
  }
  md5.update("ghi", 3);
  unsigned char out[16] = {};
  EXPECT_FALSE(md5.valid());
  // out was zeroed beforehand so the test can see that finish wrote nothing.
  EXPECT_FALSE(md5.finish(out));
  EXPECT_EQ(bytes(out, out + sizeof out), bytes(sizeof out, 0)) << "nothing written";

  const bytes data = pattern(100);
  bytes digest(32, 0xAA);
  {
    failing_digest_updates failing;
    EXPECT_FALSE(calculate_digest(HASH_SHA2, 256, data.data(), data.size(), digest.data()));
  }
  EXPECT_EQ(digest, bytes(32, 0xAA));
  EXPECT_TRUE(calculate_digest(HASH_SHA2, 256, data.data(), data.size(), digest.data())) << "the seam is reset";
}

TEST(DigestText, HexadecimalFormsAgree) {
  const unsigned char sample[] = {0x00, 0x0f, 0x10, 0xab, 0xff};
  EXPECT_EQ(digest_as_string(sample, sizeof sample), "000f10abff");
  // The free function and the vx_utils_common one must give the same lowercase hex with leading
  // zeros kept.
  EXPECT_EQ(vx_utils_common::digest_as_string(sample, sizeof sample), "000f10abff");
  EXPECT_EQ(digest_as_string(sample, 0), "");

  const unsigned char abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(vx_utils_common::calculate_hash_data_buffer(abc, 3),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A null pointer with length zero is accepted and hashed as empty input.
  EXPECT_EQ(vx_utils_common::calculate_hash_data_buffer(nullptr, 0),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  testing::internal::CaptureStdout();
  // The length here is in bits: 32 gives four bytes, each printed as two hex digits and a blank,
  // then one line feed.
  vx_utils_common::print_digest(sample, 32);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "00 0f 10 ab \n");
}

}  // namespace
