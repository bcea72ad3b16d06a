/*
 * Tests vx_utils_common base64_encode and base64_decode against known texts, round trips of every
 * short length, and text outside the alphabet. Decoding must drop padding rather than yield zero
 * bytes, and every encoded text must pass is_base64.
 */
#include "common/text/base64.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/validators.h"

namespace {

using vx_utils_common::base64_decode;
using vx_utils_common::base64_encode;

TEST(CommonBase64, KnownTexts) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},           {"M", "TQ=="},         {"Ma", "TWE="},        {"Man", "TWFu"},
      {"Many", "TWFueQ=="}, {"hello world", "aGVsbG8gd29ybGQ="}, {std::string("\xfb\xff\xbf", 3), "+/+/"},
      {std::string("\0\0\0\0", 4), "AAAAAA=="},
  };
  // Each case is checked in both directions, so encoder and decoder agree on one or two "=" of
  // padding.
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
  }
}

// Decoding kept one zero byte per "=" of the padding, so round trips of
// lengths 1 and 2 modulo 3 came back longer.
TEST(CommonBase64, RoundTripsOfEveryLengthModuloThree) {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  for (std::size_t length = 0; length <= 12; ++length) {
    // Offsets step by 37 through all 256 byte values, so each length is tried with varied
    // contents.
    for (std::size_t offset = 0; offset + length <= all_bytes.size(); offset += 37) {
      const std::string bytes = all_bytes.substr(offset, length);
      const std::string text = base64_encode(bytes);
      EXPECT_EQ(text.size() % 4, 0u);
      EXPECT_TRUE(vx_utils_common::is_base64(text)) << text;
      EXPECT_EQ(base64_decode(text), bytes) << text;
    }
  }
  EXPECT_EQ(base64_decode(base64_encode(all_bytes)), all_bytes);
  // Data that itself ends in zero bytes keeps them.
  EXPECT_EQ(base64_decode(base64_encode(std::string("a\0", 2))), std::string("a\0", 2));
}

TEST(CommonBase64, TextThatIsNotBase64DecodesToNothing) {
  // A dash, a trailing newline, a blank, non-ASCII bytes or "!" make the whole result empty, with
  // no partial output.
  for (const char* text : {"TW-u", "TWFu\n", "TW u", "T\xc3\xa9st", "!!!!"}) EXPECT_EQ(base64_decode(text), "") << text;
}

}  // namespace
