// How a trace quotes a text.

#include <gtest/gtest.h>

#include "diagnostics/debug_quoting.h"
#include "values/text.h"

namespace {

// Converts the UTF-16 result to UTF-8 so each expectation can be written as a narrow literal and
// compared byte by byte.
std::string quoted(const std::u16string& text) { return vx_values::to_utf8(vx_diagnostics::quoted(text)); }

TEST(DiagnosticsQuoting, PrintableStaysEverythingElseIsEscaped) {
  struct quote_case {
    std::u16string text;
    const char* expected;
  };
  const quote_case cases[] = {
      {u"", R"("")"},
      {u"LIST username:PWD_SEPARATE:******", R"("LIST username:PWD_SEPARATE:******")"},
      {u"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {u"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {u"\x01\x1b\x7f", R"("\u0001\u001B\u007F")"},
      {u"Gr\u00fc\u00dfe \u2028 \u00a0", "\"Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\xa8 \xc2\xa0\""},  // separators print
      {u"\u00ad\ufeff\ue000\u0378", R"("\u00AD\uFEFF\uE000\u0378")"},  // format, private use, unassigned
      {u"\U0001F600", "\"\xf0\x9f\x98\x80\""},
      {u"\U000E0001\U0010FFFD", R"("\U000E0001\U0010FFFD")"},
      {std::u16string{0xD800, u'a', 0xDC00}, R"("\uD800a\uDC00")"},
      {std::u16string(u"a\0b", 3), R"("a\u0000b")"},
  };
  for (const quote_case& c : cases) EXPECT_EQ(quoted(c.text), c.expected);
}

}  // namespace
