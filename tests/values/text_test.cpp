// Decoding and encoding UTF-8: what becomes of bytes that are not
// well-formed, and the byte order mark.

#include <string>

#include <gtest/gtest.h>

#include "values/number_text.h"
#include "values/text.h"

namespace {

using vx_values::from_utf8;
using vx_values::text;
using vx_values::to_utf8;

TEST(ValuesUtf8, EveryByteOutsideAWellFormedSequenceIsOneReplacement) {
  struct decode_case {
    std::string bytes;
    text expected;
  };
  const decode_case cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"\xef\xbf\xbf", u"\uffff"},                       // noncharacters stay
      {"a\xff" "b", u"a\ufffdb"},                        // a byte no sequence starts with
      {"\x80\xbf", u"\ufffd\ufffd"},                     // stray continuation bytes
      {"\xc0\x80", u"\ufffd\ufffd"},                     // overlong NUL
      {"\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},           // overlong slash
      {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},           // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"}, // beyond U+10FFFF
      {"\xe2\x82", u"\ufffd\ufffd"},                     // cut short at the end
      {"\xe2\x82" "A", u"\ufffd\ufffdA"},                // cut short before ASCII
      {"\xef\xbb\xbf" "ok", u"ok"},                      // a leading byte order mark goes
      {"\xef\xbb\xbf\xef\xbb\xbf", u"\ufeff"},           // only the first one
      {"\xff\xef\xbb\xbf", u"\ufffd\ufeff"},             // and only at the very start
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const decode_case& c : cases) EXPECT_EQ(from_utf8(c.bytes), c.expected) << c.bytes;
}

TEST(ValuesUtf8, EncodingWritesALoneSurrogateAsQuestionMark) {
  EXPECT_EQ(to_utf8(u"\u00e9\U0001F600x"), "\xc3\xa9\xf0\x9f\x98\x80x");
  EXPECT_EQ(to_utf8(std::u16string{0xD800, u'x', 0xDC00}), "?x?");
  EXPECT_EQ(to_utf8(std::u16string{0xDBFF}), "?");
  // Decoding and encoding round-trip whatever decoding made.
  const std::string mixed = "\xff\xc3\xa9\xed\xa0\x80\xf0\x9f\x98\x80";
  EXPECT_EQ(to_utf8(from_utf8(mixed)), "\xef\xbf\xbd\xc3\xa9\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xf0\x9f\x98\x80");
}

TEST(ValuesNumbers, IntegersAllowWhiteSpaceAroundOneSignAndDigits) {
  struct int_case {
    text digits;
    std::optional<int> expected;
  };
  const int_case cases[] = {
      {u"17", 17},
      {u" \t17\n", 17},
      {u"\u300017\u00a0", 17},  // Unicode white space too
      {u"+7", 7},
      {u"-3", -3},
      {u"\u22125", -5},  // the minus sign
      {u"0017", 17},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"2147483648", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u"  ", std::nullopt},
      {u"-", std::nullopt},
      {u"+-5", std::nullopt},
      {u"1 7", std::nullopt},
      {u"1,000", std::nullopt},
      {u"1.0", std::nullopt},
      {u"17x", std::nullopt},
      {u"0x11", std::nullopt},
      {u"\uff11", std::nullopt},  // fullwidth digit one
  };
  for (const int_case& c : cases) EXPECT_EQ(vx_values::parse_int(c.digits), c.expected) << to_utf8(c.digits);
}

}  // namespace
