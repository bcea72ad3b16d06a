#include "base/version.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <locale>
#include <sstream>

namespace {

using velarion::Version;

TEST(CommonVersion, CurrentVersionTexts) {
  EXPECT_EQ(velarion::version_current.to_string(), "2.7.0");
  EXPECT_EQ(velarion::version_current.to_wstring(), L"2.7.0");
  EXPECT_EQ(velarion::version_current_string, "2.7.0");
  EXPECT_EQ(velarion::version_current_wstring, L"2.7.0");
  EXPECT_EQ(velarion::version_unknown.to_string(), "0.0.0");
  EXPECT_EQ(velarion::std_string_from<char16_t>(Version(10, 0, 4294967295u)), u"10.0.4294967295");

  std::ostringstream narrow;
  std::wostringstream wide;
  narrow << Version(3, 14, 15);
  wide << Version(3, 14, 15);
  EXPECT_EQ(narrow.str(), "3.14.15");
  EXPECT_EQ(wide.str(), L"3.14.15");
}

// The stream form padded only the major number to a field width and let a
// grouping locale write 1,000 for 1000.
TEST(CommonVersion, StreamFormIsOneItem) {
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::ostringstream out;
  out.imbue(std::locale(out.getloc(), new Grouping));
  out << std::setw(12) << std::left << Version(1000, 2, 3) << '|';
  EXPECT_EQ(out.str(), "1000.2.3    |");
}

TEST(CommonVersion, CompatibilityRule) {
  const struct {
    Version a, b;
    bool accessible;
  } cases[] = {
      {{2, 7, 0}, {2, 7, 0}, true},   {{2, 7, 3}, {2, 7, 1}, true},  {{2, 7, 1}, {2, 7, 3}, false},
      {{2, 8, 0}, {2, 7, 9}, true},   {{2, 8, 1}, {2, 7, 0}, false}, {{2, 9, 0}, {2, 7, 0}, false},
      {{3, 0, 0}, {2, 7, 5}, true},   {{3, 0, 1}, {2, 7, 5}, false}, {{3, 1, 0}, {2, 7, 5}, false},
      {{4, 0, 0}, {2, 7, 5}, false},  {{2, 6, 0}, {2, 7, 0}, false}, {{1, 0, 0}, {2, 0, 0}, false},
      // A lower minor or major never counts as one step up, even where the
      // unsigned difference wraps around to 1.
      {{2, 0, 0}, {2, 4294967295u, 0}, false}, {{0, 0, 0}, {4294967295u, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.is_accessible_from(c.b), c.accessible) << c.a.to_string() << " from " << c.b.to_string();
  }
}

}  // namespace
