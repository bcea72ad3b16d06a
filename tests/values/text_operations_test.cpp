// The text operations the rows cut replies with.

#include <gtest/gtest.h>

#include "values/text_operations.h"

namespace {

using vx_values::empty_parts;
using vx_values::text;
using vx_values::text_list;

// An empty text still gives one empty part unless empty parts are skipped. "aaa" split by "aa"
// matches at 0 and leaves "a". An empty separator splits between every unit, with empty parts at
// both ends.
TEST(ValuesTextOperations, SplitKeepsOrDropsEmptyPartsAndNeverOverlaps) {
  EXPECT_EQ(vx_values::split(u"a::b:", u":"), (text_list{u"a", u"", u"b", u""}));
  EXPECT_EQ(vx_values::split(u"a::b:", u":", empty_parts::skip), (text_list{u"a", u"b"}));
  EXPECT_EQ(vx_values::split(u"", u":"), (text_list{u""}));
  EXPECT_EQ(vx_values::split(u"", u":", empty_parts::skip), (text_list{}));
  EXPECT_EQ(vx_values::split(u"aaa", u"aa"), (text_list{u"", u"a"}));
  EXPECT_EQ(vx_values::split(u"abc", u""), (text_list{u"", u"a", u"b", u"c", u""}));
  // Units, not characters: a separator never matches half of a pair.
  EXPECT_EQ(vx_values::split(u"\U0001F600:x", u":"), (text_list{u"\U0001F600", u"x"}));
}

// Sections are numbered from 0, and negative numbers count from the end: -2 to -1 in "a:b:c:d"
// gives "c:d". A start of -5 is clamped to the first section, and a start after the end gives
// empty.
TEST(ValuesTextOperations, SectionsCountEmptyOnesAndMayCountFromTheEnd) {
  EXPECT_EQ(vx_values::section(u"K:a:b", u":", 1, 1), u"a");
  EXPECT_EQ(vx_values::section(u"K:a", u":", 1, 1), u"a");
  EXPECT_EQ(vx_values::section(u"K::b", u":", 1, 1), u"");
  EXPECT_EQ(vx_values::section(u"K", u":", 1, 1), u"");
  EXPECT_EQ(vx_values::section(u"a:b:c:d", u":", 1, 2), u"b:c");
  EXPECT_EQ(vx_values::section(u"a:b:c:d", u":", -2, -1), u"c:d");
  EXPECT_EQ(vx_values::section(u"a:b", u":", -5, 0), u"a");
  EXPECT_EQ(vx_values::section(u"a:b", u":", 2, 1), u"");
}

TEST(ValuesTextOperations, MidReplaceAndJoin) {
  // A start at or beyond the length gives empty.
  EXPECT_EQ(vx_values::mid(u"KEYrest", 3), u"rest");
  EXPECT_EQ(vx_values::mid(u"KEY", 3), u"");
  EXPECT_EQ(vx_values::mid(u"KEY", 9), u"");
  // Left to right without overlap: "-1-1" gives "00", "-15" gives "05".
  EXPECT_EQ(vx_values::replace_all(u"-1-1:-15", u"-1", u"0"), u"00:05");
  // "aaaa" becomes "bb" because matches do not overlap.
  EXPECT_EQ(vx_values::replace_all(u"aaaa", u"aa", u"b"), u"bb");
  // An empty pattern leaves the text unchanged.
  EXPECT_EQ(vx_values::replace_all(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(vx_values::join({u"a", u"", u"b"}, u", "), u"a, , b");
  // Joining no parts gives an empty text.
  EXPECT_EQ(vx_values::join({}, u", "), u"");
  EXPECT_TRUE(vx_values::starts_with(u"ok then", u"ok"));
  EXPECT_FALSE(vx_values::starts_with(u"o", u"ok"));
}

}  // namespace
