/*
 * Checks velarion quoting helpers: each table case holds the text as std::quoted would write it,
 * and the string, C-string and make_quoted_std forms must all produce it, doubling the escape
 * character itself.
 */
#include "config/quoting.h"

#include <gtest/gtest.h>

namespace {

struct QuoteCase {
  std::string text;
  char delim;
  char escape;
  std::string quoted;
};

TEST(ConfigQuoting, QuotesLikeTheStandardManipulator) {
  const QuoteCase cases[] = {
      {"plain", '"', '\\', "\"plain\""},
      {"", '"', '\\', "\"\""},
      {"say \"hi\"", '"', '\\', "\"say \\\"hi\\\"\""},
      {"back\\slash", '"', '\\', "\"back\\\\slash\""},
      {"a|b", '|', '%', "|a%|b|"},
      {"50%", '|', '%', "|50%%|"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velarion::as_quoted(c.text, c.delim, c.escape), c.quoted) << c.text;
    EXPECT_EQ(velarion::as_quoted(c.text.c_str(), c.delim, c.escape), c.quoted) << c.text;
    EXPECT_EQ(velarion::make_quoted_std(c.text, c.delim, c.escape), c.quoted) << c.text;
  }
}

TEST(ConfigQuoting, SingleQuotesEscapeQuoteAndBackslash) {
  EXPECT_EQ(velarion::as_quoted_single("/tmp/a.conf"), "'/tmp/a.conf'");
  // Single quoting escapes only the single quote and backslash; a double quote passes through
  // unchanged.
  EXPECT_EQ(velarion::as_quoted_single("it's\\x\"y"), "'it\\'s\\\\x\"y'");
}

}  // namespace
