/*
 * Tests the text validators with tables of inputs and expected answers. expect_answers runs one
 * check over a list of Case rows and names the failing text in quotes. The numeric test checks the
 * narrow and wide is_uint and string_to_uint together, including that a refused text leaves the
 * output alone. The rows mark the edges each check keeps: lengths, letter case, padding, version
 * digits and the 32- and 64-bit limits.
 */
#include "common/text/validators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Case {
  std::string text;
  bool accepted;
};

// Check is any callable taking the text; the quotes around the text in the message make trailing
// blanks and newlines visible.
template <typename Check>
void expect_answers(Check check, std::initializer_list<Case> cases) {
  for (const auto& c : cases) EXPECT_EQ(check(c.text), c.accepted) << '"' << c.text << '"';
}

// The whole text must match: a trailing blank or newline is refused, as are a second @, a missing
// local part and a domain with no dot.
TEST(CommonValidators, Email) {
  expect_answers(vx_utils_common::is_email,
                 {{"user@example.com", true},
                  {"first.last+tag%x_y-z@mail.example.museum", true},
                  {"a@b.cd", true},
                  {"a@b.c", false},  // top-level name of 2 to 6 letters
                  {"a@b.abcdefg", false},
                  {"a@b.c0m", false},
                  {"@example.com", false},
                  {"user@", false},
                  {"user@example", false},
                  {"user@@example.com", false},
                  {"user name@example.com", false},
                  {"user@example.com ", false},
                  {"user@example.com\n", false},
                  {"", false}});
}

// The scheme may be absent, but a top-level name in upper case, one of a single letter, a missing
// dot or a space in the path makes the check refuse.
TEST(CommonValidators, HttpsUrlStrictSchemeIsOptional) {
  expect_answers(vx_utils_common::is_https_url_strict,
                 {{"https://example.com", true},
                  {"example.com", true},
                  {"https://s3.eu-west-1.amazonaws.com/bucket/key=1", true},
                  {"https://user@host.example.org/path", true},
                  {"https://example.com?x=1", false},  // "?" only before the top-level name
                  {"http://example.com", true},        // "http:" is read as host characters
                  {"https://example", false},
                  {"https://a.c", false},
                  {"https://example.COM", false},
                  {"https://example.com/a b", false},
                  {"", false}});
}

// Only https with the bare address passes: four dotted values from 0 to 255 without leading zeros,
// or eight colon groups of one to four hex digits in either case; a port, a slash, http or no
// scheme are refused.
TEST(CommonValidators, HttpsIpStrict) {
  expect_answers(vx_utils_common::is_https_ip_strict,
                 {{"https://192.0.2.1", true},
                  {"https://0.0.0.0", true},
                  {"https://255.255.255.255", true},
                  {"https://256.1.1.1", false},
                  {"https://01.1.1.1", false},
                  {"https://192.0.2", false},
                  {"https://192.0.2.1:9000", false},
                  {"https://192.0.2.1/", false},
                  {"http://192.0.2.1", false},
                  {"192.0.2.1", false},
                  {"https://2001:db8:0:0:0:0:0:7", true},
                  {"https://FFFF:ffff:0:1:2:3:4:5", true},
                  {"https://2001:db8::7", false},  // only the full eight-group form
                  {"https://2001:db8:0:0:0:0:0:7:8", false},
                  {"https://12345:0:0:0:0:0:0:1", false},
                  {"", false}});
}

// The empty text passes; the length must be a multiple of four, with one or two "=" only at the
// very end, and characters outside A-Z, a-z, 0-9, + and / are refused.
TEST(CommonValidators, Base64) {
  expect_answers(vx_utils_common::is_base64, {{"", true},
                                              {"TWFu", true},
                                              {"TWE=", true},
                                              {"TQ==", true},
                                              {"TWFuTWE=", true},
                                              {"a+/9", true},
                                              {"TWF", false},
                                              {"TQ=", false},
                                              {"T===", false},
                                              {"TQ==TWFu", false},
                                              {"TW-u", false},
                                              {"TWFu\n", false},
                                              {"TW u", false}});
}

TEST(CommonValidators, BucketName) {
  // 63 characters, the longest name accepted: 'a' and 'c' at the ends with 61 characters between
  // them; one more character is refused.
  const std::string longest = "a" + std::string(61, 'b') + "c";
  // Names need 4 to 63 characters that start and end with a lowercase letter or digit; hyphen and
  // underscore may appear only inside, and upper case, dots and slashes are refused.
  expect_answers(velarion_common::is_bucket_name_allowed, {{"abcd", true},
                                                           {"abc", false},
                                                           {"a-_9", true},
                                                           {longest, true},
                                                           {longest + "d", false},
                                                           {"ab", false},
                                                           {"-abc", false},
                                                           {"abc-", false},
                                                           {"_abc", false},
                                                           {"aBcd", false},
                                                           {"ab.c", false},
                                                           {"ab/c", false},  // not in a "9-_" range
                                                           {"", false}});
}

// Hyphenated, braced and plain 32-digit forms pass in either case; the first digit of the third
// group is 1, 4 or 5 in the accepted rows, while 0 and f are refused, which also refuses the
// all-zero text.
TEST(CommonValidators, Uuid) {
  expect_answers(vx_utils_common::is_valid_uuid, {{"123e4567-e89b-12d3-a456-426614174000", true},
                                                  {"{123e4567-e89b-42d3-a456-426614174000}", true},
                                                  {"123e4567e89b52d3a456426614174000", true},
                                                  {"123E4567-E89B-12D3-A456-426614174000", true},
                                                  {"123e4567-e89b-02d3-a456-426614174000", false},  // version 0
                                                  {"123e4567-e89b-f2d3-a456-426614174000", false},
                                                  {"00000000-0000-0000-0000-000000000000", false},
                                                  {"123e4567-e89b-12d3-a456-42661417400", false},
                                                  {"123e4567-e89b-12d3-a456-4266141740000", false},
                                                  {"123e4567-e89b-12d3-a456-42661417400g", false},
                                                  {"", false}});
}

// Hours from 0 to 23 may have one digit, and minutes and seconds run from 0 to 59; all three
// fields and both colons are required, while anything after the seconds is ignored.
TEST(CommonValidators, Time) {
  expect_answers(vx_utils_common::is_time, {{"00:00:00", true},
                                            {"23:59:59", true},
                                            {"7:05:09", true},
                                            {"12:30:00 extra", true},  // only the beginning is read
                                            {"24:00:00", false},
                                            {"12:60:00", false},
                                            // Used to pass: the parser stopped quietly at the end.
                                            {"12:30", false},
                                            {"12", false},
                                            {"12:30:", false},
                                            {"12-30-00", false},
                                            {"noon", false},
                                            {"", false}});
}

// Each row gives the answer for the 64-bit is_uint, narrow and wide, and for string_to_uint into
// 32 bits; a lone "0" passes while "00" and "007" do not, and signs, blanks, hex and exponents are
// refused.
TEST(CommonValidators, UnsignedNumbers) {
  const struct {
    const char* text;
    bool uint64;
    bool uint32;
  } cases[] = {
      {"0", true, true},
      {"5", true, true},
      {"4294967295", true, true},
      {"4294967296", true, false},
      {"18446744073709551615", true, false},
      {"18446744073709551616", false, false},
      {"99999999999999999999999", false, false},
      {"", false, false},
      {"007", false, false},
      {"00", false, false},
      {"+5", false, false},
      {"-5", false, false},
      {"-0", false, false},
      {" 5", false, false},
      {"5 ", false, false},
      {"5x", false, false},
      {"0x1f", false, false},
      {"1e3", false, false},
      {"abc", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vx_utils_common::is_uint(std::string(c.text)), c.uint64) << c.text;
    const std::string narrow(c.text);
    // The text is widened one byte per character; every row is ASCII, so the wide text holds the
    // same digits.
    EXPECT_EQ(vx_utils_common::is_uint(std::wstring(narrow.begin(), narrow.end())), c.uint64) << c.text;
    std::uint32_t out = 77;
    EXPECT_EQ(vx_utils_common::string_to_uint(c.text, out), c.uint32) << c.text;
    // A round trip through to_string proves the stored value equals the text exactly.
    if (c.uint32)
      EXPECT_EQ(std::to_string(out), c.text);
    else
      EXPECT_EQ(out, 77u) << "a refused text leaves the output alone: " << c.text;
  }
}

// Values above 2^32 - 1 used to be stored reduced modulo 2^32.
TEST(CommonValidators, StringToUintRefusesWhatDoesNotFit32Bits) {
  std::uint32_t out = 0;
  // 4294967301 is 2^32 + 5; reduced modulo 2^32 it would be stored as 5, so out must stay 0.
  EXPECT_FALSE(vx_utils_common::string_to_uint("4294967301", out));
  EXPECT_EQ(out, 0u);
}

TEST(CommonValidators, WideNumbersOutsideAscii) {
  // Only ASCII digits count, even though these wide characters are digits in another script.
  EXPECT_FALSE(vx_utils_common::is_uint(std::wstring(L"\u0661\u0662")));  // Arabic-Indic digits
  EXPECT_TRUE(vx_utils_common::is_uint(std::wstring(L"123")));
}

}  // namespace
