// Filling placeholders of user messages.

#include <gtest/gtest.h>

#include "values/message_text.h"

namespace {

using vx_values::arg;
using vx_values::args;

TEST(ValuesMessages, OneValueFillsEveryLowestPlaceholder) {
  EXPECT_EQ(arg(u"Task %1 was added", u"42"), u"Task 42 was added");
  EXPECT_EQ(arg(u"%1 and %1", u"x"), u"x and x");
  EXPECT_EQ(arg(u"%2 before %1", u"x"), u"%2 before x");
  EXPECT_EQ(arg(u"%L1 in full", u"x"), u"x in full");
  EXPECT_EQ(arg(u"%10 is ten", u"x"), u"x is ten");
  EXPECT_EQ(arg(u"100% sure: %1", u"x"), u"100% sure: x");
  EXPECT_EQ(arg(u"no placeholder", u"x"), u"no placeholder");
  EXPECT_EQ(arg(u"%1 seconds", 30), u"30 seconds");
  // A value is never searched for placeholders...
  EXPECT_EQ(arg(u"Task %1 was added", u"%1 %2"), u"Task %1 %2 was added");
  // ...but the next call searches the whole text again: hence args().
  EXPECT_EQ(arg(arg(u"host %1 in %2 s", u"fe80::1%2"), 5), u"host fe80::15 in 5 s");
}

TEST(ValuesMessages, SeveralValuesGoInAtOnce) {
  EXPECT_EQ(args(u"%1 lacks \"%2\"", {u"tree", u"key"}), u"tree lacks \"key\"");
  EXPECT_EQ(args(u"%2 then %1", {u"a", u"b"}), u"b then a");
  // Regression: a host holding "%2" once took the place of the next value.
  EXPECT_EQ(args(u"host %1 within %2 seconds", {u"[fe80::1%2]:4001", u"10"}),
            u"host [fe80::1%2]:4001 within 10 seconds");
  EXPECT_EQ(args(u"%1 and %3", {u"a", u"b"}), u"a and b");
  EXPECT_EQ(args(u"only %1", {u"a", u"b"}), u"only a");
}

TEST(ValuesMessages, WithoutTranslationAMessageIsItsSource) {
  EXPECT_EQ(vx_values::tr("Task was killed"), u"Task was killed");
}

}  // namespace
