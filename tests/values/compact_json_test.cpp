// The compact JSON form of values: kinds, escaping, numbers.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "values/compact_json.h"

namespace {

using vx_values::byte_string;
using vx_values::compact_json;
using vx_values::text;
using vx_values::value;
using vx_values::value_list;
using vx_values::value_map;

// The keys are inserted out of order. The output sorts them by UTF-16 unit: B (0x42), a (0x61), b
// (0x62), then é (0xE9).
TEST(ValuesCompactJson, EveryKindNestedWithKeysInUnitOrder) {
  value_map map;
  map[u"b"] = value(vx_values::text_list{u"x"});
  map[u"a"] = value(text(u"t"));
  map[u"\u00e9"] = value();
  map[u"B"] = value(true);
  const value nested(value_list{value(2u), value(vx_values::text_list{}), value(value_list{value(-1), value(false)}),
                                value(std::move(map))});
  // é is written as its raw UTF-8 bytes, not as an escape.
  EXPECT_EQ(compact_json(nested), "[2,[],[-1,false],{\"B\":true,\"a\":\"t\",\"b\":[\"x\"],\"\xc3\xa9\":null}]");
  EXPECT_EQ(compact_json(value()), "null");
  EXPECT_EQ(compact_json(value(value_map{})), "{}");
  // The largest unsigned 32-bit value is printed in full, without an exponent.
  EXPECT_EQ(compact_json(value(4294967295u)), "4294967295");
}

TEST(ValuesCompactJson, BytesAreTextOrNullAndOnlyThePayloadItselfEndsAtANul) {
  EXPECT_EQ(compact_json(value(byte_string{"{\"a\":1}"})), R"("{\"a\":1}")");
  // At the top level, bytes are cut at the first NUL: "ab\0cd" gives "ab", and a leading NUL
  // leaves nothing, which becomes null.
  EXPECT_EQ(compact_json(value(byte_string{std::string("ab\0cd", 5)})), R"("ab")");
  EXPECT_EQ(compact_json(value(byte_string{std::string("\0cd", 3)})), "null");
  EXPECT_EQ(compact_json(value(byte_string{""})), "null");
  // A lone byte order mark is dropped on decoding, and the empty result becomes null.
  EXPECT_EQ(compact_json(value(byte_string{"\xef\xbb\xbf"})), "null");
  // The invalid byte 0xFF becomes U+FFFD, written as UTF-8.
  EXPECT_EQ(compact_json(value(byte_string{"a\xff"})), "\"a\xef\xbf\xbd\"");
  // Inside a list or a map the bytes after a NUL stay.
  EXPECT_EQ(compact_json(value(value_list{value(byte_string{std::string("ab\0cd", 5)}), value(byte_string{""})})),
            R"(["ab\u0000cd",null])");
  EXPECT_EQ(compact_json(value(value_map{{u"k", value(byte_string{std::string("\0", 1)})}})), R"({"k":"\u0000"})");
}

TEST(ValuesCompactJson, StringsEscapeQuotesBackslashesAndControlsOnly) {
  text all;
  for (char16_t c = 0; c < 0x80; ++c) all += c;
  all += u"\u2028\U0001F600";
  all += static_cast<char16_t>(0xD800);
  all += u'x';
  all += static_cast<char16_t>(0xDC00);
  EXPECT_EQ(compact_json(value(all)),
            "\"\\u0000\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\b\\t\\n\\u000b\\f\\r\\u000e\\u000f"
            "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a\\u001b\\u001c"
            "\\u001d\\u001e\\u001f !\\\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\\\]^_`"
            "abcdefghijklmnopqrstuvwxyz{|}~\x7f\xe2\x80\xa8\xf0\x9f\x98\x80\\ud800x\\udc00\"");
}

TEST(ValuesCompactJson, NumbersInTheShortestFormThatReadsBack) {
  struct number_case {
    double number;
    const char* expected;
  };
  // Negative zero loses its sign. 9007199254740993 is not a double and rounds to 2^53. Below
  // 0.0001 the exponent form takes over, 2^60 to 2^65 are written out with zero padding while 1e20
  // takes an exponent, and NaN and the infinities become null.
  const number_case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {5e-324, "5e-324"},
      {123456789012.5, "123456789012.5"},
      {9007199254740993.0, "9007199254740992"},
      {std::ldexp(1, 60), "1152921504606847000"},
      {std::ldexp(1, 64), "18446744073709552000"},
      {-std::ldexp(1, 64), "-18446744073709552000"},
      {std::ldexp(1, 65), "36893488147419103000"},
      {1e20, "1e+20"},
      {1e22, "1e+22"},
      {3.6893488147419103e22, "3.6893488147419103e+22"},
      {1.23456789e28, "1.23456789e+28"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const number_case& c : cases) EXPECT_EQ(compact_json(value(c.number)), c.expected) << c.expected;
}

}  // namespace
