/*
 * Tests text conversions: size_to_human across every unit and precision, seconds_to_hms,
 * ceil_division, round_bracket and split_full_version. The tables pin exact output, so they fix
 * the formatting rules a change must keep.
 */
#include "common/text/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using vx_utils_common::size_to_human;

TEST(CommonConversions, SizeToHumanAroundEveryUnit) {
  const struct {
    float size;
    int precision;
    const char* text;
  } cases[] = {
      {0, 2, "0 B"},
      {512, 2, "512 B"},
      {1023, 1, "1023 B"},
      {1023, 2, "1023 B"},
      {1024, 1, "1 kB"},
      {1536, 2, "1.50 kB"},
      {1048575, 2, "1024 kB"},  // 1023.999 rounds up in print, not in unit
      {1048576, 2, "1 MB"},
      {1073741824.0f, 2, "1 GB"},
      {1099511627776.0f, 2, "1 TB"},
      {1125899906842624.0f, 2, "1 PB"},
      {1152921504606846976.0f, 2, "1 EB"},
      {std::ldexp(1.0f, 70), 2, "1 ZB"},
      {std::ldexp(1.0f, 80), 2, "1 YB"},
      {std::ldexp(1.5f, 80), 2, "1.50 YB"},
      {std::ldexp(1.0f, 90), 2, "1 Unknown"},
      {std::ldexp(1.0f, 70) * 0.5f, 0, "512 EB"},
      {2560, 0, "2 kB"},  // 2.5 printed with no decimals
      {1100, 3, "1.074 kB"},
      {1024, 3, "1 kB"},
      {100.25f, 1, "100.2 B"},
      {-5, 2, "-5 B"},
  };
  // Units step by 1024; whole values print without decimals and others with the given precision;
  // the unit is picked before rounding, so 1048575 stays in kB and prints 1024; past YB the unit
  // reads "Unknown"; 2^69 gives 512 EB.
  for (const auto& c : cases) EXPECT_EQ(size_to_human(c.size, c.precision), c.text) << c.size << " / " << c.precision;
}

// An infinite size never dropped below 1024: the loop did not end.
TEST(CommonConversions, SizeToHumanOfInfinityEnds) {
  // Infinity and NaN stay in bytes and print as the C library spells them.
  EXPECT_EQ(size_to_human(std::numeric_limits<float>::infinity(), 2), "inf B");
  EXPECT_EQ(size_to_human(std::numeric_limits<float>::quiet_NaN(), 2), "nan B");
}

TEST(CommonConversions, SecondsToHms) {
  const struct {
    std::uint64_t seconds;
    const char* text;
  } cases[] = {
      {0, ""},       {1, "1s"},          {59, "59s"},         {60, "1m"},
      {61, "1m, 1s"}, {3600, "1h"},      {3601, "1h, 1s"},    {3660, "1h, 1m"},
      {3725, "1h, 2m, 5s"}, {86400, "24h"}, {360000, "100h"},
  };
  // Zero parts are left out and hours never roll into days, so 86400 gives "24h" and 0 gives an
  // empty text.
  for (const auto& c : cases) EXPECT_EQ(vx_utils_common::seconds_to_hms(c.seconds), c.text) << c.seconds;
}

TEST(CommonConversions, CeilDivision) {
  using velarion_common::ceil_division;
  // Rounds up without losing the top of the range: UINT64_MAX over 2 gives UINT64_MAX / 2 + 1.
  EXPECT_EQ(ceil_division(10, 5), 2u);
  EXPECT_EQ(ceil_division(11, 5), 3u);
  EXPECT_EQ(ceil_division(0, 5), 0u);
  EXPECT_EQ(ceil_division(1, 5), 1u);
  EXPECT_EQ(ceil_division(UINT64_MAX, 1), UINT64_MAX);
  EXPECT_EQ(ceil_division(UINT64_MAX, 2), UINT64_MAX / 2 + 1);
  // Division by zero crashed the process; it now gives 0.
  EXPECT_EQ(ceil_division(7, 0), 0u);
}

TEST(CommonConversions, RoundBracket) {
  EXPECT_EQ(velarion_common::round_bracket("x"), "(x)");
  EXPECT_EQ(velarion_common::round_bracket(""), "()");
}

TEST(CommonConversions, SplitFullVersionWithOneToFiveFields) {
  const struct {
    const char* full;
    const char* version;
    const char* third;
    const char* fourth;
  } cases[] = {
      {"2", "2", "", ""},
      {"2.7", "2.7", "", ""},
      {"2.7.0", "2.7", "0", ""},
      {"2.7.0.15", "2.7", "0", "15"},
      {"2.7.0.15.9", "2.7", "0", "15"},
      {"", "", "", ""},
      {"2..0", "2.", "0", ""},
      {"10.20.rc1.build", "10.20", "rc1", "build"},
  };
  // The version is the first two fields with their dot, the third and fourth are separate, a fifth
  // is dropped and missing ones become empty; "2..0" gives "2." because the second field is empty;
  // the call returns 0 and replaces every "old".
  for (const auto& c : cases) {
    std::string version = "old", third = "old", fourth = "old";
    EXPECT_EQ(velarion_common::split_full_version(c.full, version, third, fourth), 0) << c.full;
    EXPECT_EQ(version, c.version) << c.full;
    EXPECT_EQ(third, c.third) << c.full;
    EXPECT_EQ(fourth, c.fourth) << c.full;
  }
}

}  // namespace
