// Every primitive against the published known-answer vectors.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/secrets/crypto.h"
#include "common/secrets/digests.h"
#include "tests/common/secrets/hex.h"
#include "tests/support/process.h"

namespace {

using namespace velarion_common;
using vx_test::from_hex;
using vx_test::to_hex;
using bytes = std::vector<unsigned char>;

// Reads the whole known-answer file from the source tree and parses it. A missing file adds a
// failure and returns an empty object, and the test's ASSERT_FALSE then stops on it. Text that is
// not JSON, or whose top level is not an object, makes boost::json throw.
boost::json::object load_vectors() {
  const std::string path = vx_test::source_dir() + "/tests/common/secrets/vectors/known_answers.json";
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "The known-answer vectors are missing: " << path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return boost::json::parse(text.str()).as_object();
}

// Returns one named string member of a vector. at() throws on a missing member and as_string()
// throws on a non-string, so a malformed vector fails the test instead of being skipped.
std::string field(const boost::json::value& vector, const char* name) {
  return std::string(vector.as_object().at(name).as_string());
}

// The digest through the one-shot path and, to catch buffering faults,
// through the incremental one fed a byte at a time.
std::string digest_both_ways(crypto::hash_kind kind, unsigned bits, const bytes& input) {
  // Both buffers are sized by the library's own size queries, and the two results are compared
  // with each other before the one-shot hex is returned for the check against the vector.
  bytes one_shot(crypto::digest_size(kind, bits));
  EXPECT_TRUE(crypto::digest(kind, bits, input.data(), input.size(), one_shot.data()));
  crypto::hasher piecewise(kind, bits);
  EXPECT_TRUE(piecewise.valid());
  // With one byte per update, every block boundary is crossed inside the hasher's internal buffer.
  for (const unsigned char byte : input) piecewise.update(&byte, 1);
  bytes incremental(piecewise.size());
  EXPECT_TRUE(piecewise.finish(incremental.data()));
  EXPECT_EQ(to_hex(one_shot), to_hex(incremental));
  return to_hex(one_shot);
}

// calculate_digest for the digests it offers (MD5 it does not).
std::string through_calculate_digest(hash_algorithm algorithm, int size, std::size_t out_bytes, const bytes& input) {
  bytes out(out_bytes);
  EXPECT_TRUE(calculate_digest(algorithm, size, input.data(), input.size(), out.data()));
  return to_hex(out);
}

// Binds a vector group to the hasher kind and bits given to digest_both_ways, plus an optional
// second check through calculate_digest. bits is 0 for the fixed-size kinds and the output length
// in bits for blake2b.
struct digest_group {
  crypto::hash_kind kind;
  unsigned bits;
  std::function<std::string(const bytes&)> public_path;  // may be empty
};

TEST(CryptoVectors, EveryPrimitiveMatchesItsPublishedVectors) {
  const boost::json::object vectors = load_vectors();
  ASSERT_FALSE(vectors.empty());

  // Builds a checker for one algorithm and size of the public API. out_bytes must equal size
  // divided by 8, for example 256 bits gives 32 bytes.
  const auto calc = [](hash_algorithm algorithm, int size, std::size_t out_bytes) {
    return [=](const bytes& input) { return through_calculate_digest(algorithm, size, out_bytes, input); };
  };
  // md5 is checked only through the hasher. streebog512 goes through HASH_GOST_STREEBOG while
  // streebog256 uses HASH_STREEBOG, so both enum values get a published-vector check.
  const std::map<std::string, digest_group> digests = {
      {"md5", {crypto::hash_kind::md5, 0, nullptr}},
      {"sha1", {crypto::hash_kind::sha1, 0, calc(HASH_SHA1, 160, 20)}},
      {"sha256", {crypto::hash_kind::sha256, 0, calc(HASH_SHA2, 256, 32)}},
      {"sha512", {crypto::hash_kind::sha512, 0, calc(HASH_SHA2, 512, 64)}},
      {"streebog256", {crypto::hash_kind::streebog256, 0, calc(HASH_STREEBOG, 256, 32)}},
      {"streebog512", {crypto::hash_kind::streebog512, 0, calc(HASH_GOST_STREEBOG, 512, 64)}},
      {"skein256_256", {crypto::hash_kind::skein256, 0, calc(HASH_SKEIN, 256, 32)}},
      {"skein512_512", {crypto::hash_kind::skein512, 0, calc(HASH_SKEIN, 512, 64)}},
      {"blake2b_512", {crypto::hash_kind::blake2b, 512, calc(HASH_BLAKE2B, 512, 64)}},
      {"blake2b_256", {crypto::hash_kind::blake2b, 256, calc(HASH_BLAKE2B, 256, 32)}},
  };
  // These groups have their own branches below instead of an entry in the digest table.
  const std::set<std::string> others = {"hmac_sha256", "kuznyechik_block", "kuznyechik_ctr"};

  std::set<std::string> checked;
  for (const auto& [name, group] : vectors) {
    const std::string group_name(name);
    // A group in the file that this test does not know is a hard failure, so vectors added to the
    // file cannot go unchecked.
    ASSERT_TRUE(digests.count(group_name) || others.count(group_name)) << "no check for vector group " << group_name;
    ASSERT_FALSE(group.as_array().empty()) << group_name;
    checked.insert(group_name);
    for (const auto& vector : group.as_array()) {
      // The vector's source field labels any failure raised inside this loop.
      SCOPED_TRACE(group_name + ": " + field(vector, "source"));
      const auto found = digests.find(group_name);
      if (found != digests.end()) {
        const bytes input = from_hex(field(vector, "input_hex"));
        const std::string expected = field(vector, "output_hex");
        EXPECT_EQ(digest_both_ways(found->second.kind, found->second.bits, input), expected);
        if (found->second.public_path) {
          EXPECT_EQ(found->second.public_path(input), expected);
        }
      } else if (group_name == "hmac_sha256") {
        const bytes key = from_hex(field(vector, "key_hex"));
        const bytes input = from_hex(field(vector, "input_hex"));
        crypto::sha256_value mac{};
        ASSERT_TRUE(crypto::hmac_sha256(key.data(), key.size(), input.data(), input.size(), mac));
        EXPECT_EQ(to_hex(mac.data(), mac.size()), field(vector, "output_hex"));
      } else if (group_name == "kuznyechik_block") {
        const bytes key = from_hex(field(vector, "key_hex"));
        const bytes plain = from_hex(field(vector, "plaintext_hex"));
        bytes out(plain.size());
        // Each block is encrypted on its own with the same key, so the plaintext in the vector
        // must be a whole number of blocks.
        for (std::size_t at = 0; at < plain.size(); at += crypto::kuznyechik_block_size) {
          ASSERT_TRUE(crypto::kuznyechik_encrypt_block(key.data(), plain.data() + at, out.data() + at));
        }
        EXPECT_EQ(to_hex(out), field(vector, "output_hex"));
      } else if (group_name == "kuznyechik_ctr") {
        const bytes key = from_hex(field(vector, "key_hex"));
        const auto& object = vector.as_object();
        // Each keystream block is checked first as the single-block encryption of its listed
        // counter block, which separates a block-cipher fault from a fault in how kuznyechik_ctr
        // steps its counter.
        const auto& counters = object.at("counter_blocks_hex").as_array();
        const auto& keystream = object.at("keystream_blocks_hex").as_array();
        ASSERT_EQ(counters.size(), keystream.size());
        for (std::size_t i = 0; i < counters.size(); ++i) {
          const bytes counter = from_hex(std::string(counters[i].as_string()));
          bytes block(crypto::kuznyechik_block_size);
          ASSERT_TRUE(crypto::kuznyechik_encrypt_block(key.data(), counter.data(), block.data()));
          EXPECT_EQ(to_hex(block), std::string(keystream[i].as_string()));
        }
        const bytes iv = from_hex(field(vector, "iv_hex"));
        // The IV in the file must have exactly the size kuznyechik_ctr expects before it is passed
        // in.
        ASSERT_EQ(iv.size(), crypto::kuznyechik_ctr_iv_size);
        bytes text = from_hex(field(vector, "plaintext_hex"));
        // Input and output are the same buffer here, so this also checks that kuznyechik_ctr can
        // work in place.
        ASSERT_TRUE(crypto::kuznyechik_ctr(key.data(), iv.data(), text.data(), text.size(), text.data()));
        EXPECT_EQ(to_hex(text), field(vector, "output_hex"));
        // Counter mode is its own inverse.
        ASSERT_TRUE(crypto::kuznyechik_ctr(key.data(), iv.data(), text.data(), text.size(), text.data()));
        EXPECT_EQ(to_hex(text), field(vector, "plaintext_hex"));
      }
    }
  }
  // These two loops catch the opposite gap: a group the test expects that the file lacks.
  for (const auto& [name, group] : digests) EXPECT_TRUE(checked.count(name)) << "vector group missing: " << name;
  for (const auto& name : others) EXPECT_TRUE(checked.count(name)) << "vector group missing: " << name;
}

}  // namespace
