// What a diagnostic message looks like when written.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics/message_log.h"

namespace {

using vx_diagnostics::message_type;

TEST(DiagnosticsMessageLog, OneUtf8LineEndingAtANul) {
  std::vector<std::pair<message_type, std::string>> lines;
  // The route hands each written line and its type to this callback, which collects them for the
  // comparison.
  const vx_diagnostics::message_route route(
      [&](message_type type, std::string_view line) { lines.emplace_back(type, std::string(line)); });
  route.debug(u"To server:  \"x\"");
  route.info(u"Gr\u00fc\u00dfe");
  // The explicit length 8 keeps the embedded NUL in the string; only "cut" is written, because the
  // line ends at the NUL.
  route.critical(std::u16string(u"cut\0here", 8));
  // A lone high surrogate has no UTF-8 form and comes out as '?'.
  route.info(std::u16string{u'a', 0xD800});
  // always() takes a narrow string and reports it with the warning type.
  route.always("key warning");
  const std::vector<std::pair<message_type, std::string>> expected{
      {message_type::debug, "To server:  \"x\"\n"},
      {message_type::info, "Gr\xc3\xbc\xc3\x9f" "e\n"},
      {message_type::critical, "cut\n"},
      {message_type::info, "a?\n"},
      {message_type::warning, "key warning\n"},
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
