/*
 * Tests the password complexity check and the random number text generator with table-driven
 * cases. Each complexity case presets the message to "untouched" and expects it to hold the rule
 * text only when the check refuses. The generator is sampled many times to check its range and
 * that every value turns up.
 */
#include "common/text/password.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Exact text the check writes into the message on refusal; comparing the whole string catches any
// change of wording.
const std::string rule =
    "Password minimum length must be no shorter than 12 symbols and must contain at least 1 upper case letter, 1 "
    "special character, 1 digit";

TEST(CommonPassword, ComplexityRule) {
  const struct {
    std::string password;
    bool refuse;
    // refuse is passed as the third argument and makes the check refuse even a password that meets
    // the rule, as the third row shows.
    bool accepted;
  } cases[] = {
      {"Abcdefghij1!", false, true},
      {"Abcdefghi1!", false, false},  // 11 characters
      {"Abcdefghij1!", true, false},  // refused by the caller
      {"abcdefghij1!", false, false},
      {"ABCDEFGHIJ1!", false, true},
      {"Abcdefghijk!", false, false},
      {"Abcdefghijk1", false, false},
      {"Abcdefghij1 ", false, false},  // a blank is not punctuation
      {"A1~" + std::string(9, '\xe9'), false, true},
      {std::string(9, '\xc9') + "a1!", false, false},  // bytes above 127 are not upper case
      {"", false, false},
  };
  for (const auto& c : cases) {
    std::string message = "untouched";
    EXPECT_EQ(vx_utils_common::check_password_complexity(c.password, message, c.refuse), c.accepted) << c.password;
    // An accepted password leaves the message as it was, so the check writes it only when it
    // refuses.
    EXPECT_EQ(message, c.accepted ? "untouched" : rule) << c.password;
  }
}

TEST(CommonPassword, NumbersStayInRange) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = vx_utils_common::generate_number_as_str(6);
    ASSERT_GE(std::stoul(text), 1u);
    ASSERT_LE(std::stoul(text), 6u);
    seen.insert(text);
  }
  // With 2000 draws over six values, one value stays missing with a chance near 6 * (5/6)^2000, so
  // a failure here means some value is never produced.
  EXPECT_EQ(seen.size(), 6u) << "every value from 1 to 6 comes up";
  EXPECT_EQ(vx_utils_common::generate_number_as_str(1), "1");
  // A bound of zero yields an empty string, not a number.
  EXPECT_EQ(vx_utils_common::generate_number_as_str(0), "");
  const unsigned long wide = std::stoul(vx_utils_common::generate_number_as_str(4294967295u));
  EXPECT_GE(wide, 1u);
  EXPECT_LE(wide, 4294967295u);
}

}  // namespace
