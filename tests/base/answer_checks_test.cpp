/*
 * Checks how client answers are classified as yes or no, how an answer is looked up in a list with
 * or without case folding, and that the text form of a boolean reads back as yes or no.
 */
#include "base/answer_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonAnswers, YesAndNoInAnyCaseWithoutTrimming) {
  const struct {
    const char* answer;
    bool yes;
    bool no;
  } cases[] = {
      {"yes", true, false},  {"TRUE", true, false}, {"Yes", true, false},  {"T", true, false},
      {"y", true, false},    {"1", false, false},   {" yes", false, false}, {"yes ", false, false},
      {"F", false, true},    {"No", false, true},   {"false", false, true}, {"n", false, true},
      {"0", false, false},   {"", false, false},    {"yess", false, false},
  };
  // Each answer is checked against both predicates: a row may be neither, as "1", "0", the empty
  // text and the padded texts show, but no row is both.
  for (const auto& c : cases) {
    EXPECT_EQ(velarion_common::is_client_answer_yes(c.answer), c.yes) << '"' << c.answer << '"';
    EXPECT_EQ(velarion_common::is_client_answer_no(c.answer), c.no) << '"' << c.answer << '"';
  }
}

TEST(CommonAnswers, CaseSensitiveLookupTakesTheAnswerAsIs) {
  const std::vector<std::string> list{"Ok", "go"};
  EXPECT_TRUE(velarion_common::look_for_answer(list, "Ok", true));
  EXPECT_FALSE(velarion_common::look_for_answer(list, "ok", true));
  // Lower-casing the answer cannot reach an upper-case entry.
  EXPECT_FALSE(velarion_common::look_for_answer(list, "Ok", false));
  // With case ignored, "GO" finds the lower-case entry "go", while "Ok" above missed the
  // upper-case entry.
  EXPECT_TRUE(velarion_common::look_for_answer(list, "GO", false));
}

// The text form reads back through the answer checks, as the logging
// configuration writes and reads its yes/no settings.
TEST(CommonBool2String, ReadsBackThroughTheAnswerChecks) {
  EXPECT_TRUE(velarion_common::is_client_answer_yes(velarion_common::bool2string(true)));
  EXPECT_TRUE(velarion_common::is_client_answer_no(velarion_common::bool2string(false)));
  EXPECT_FALSE(velarion_common::is_client_answer_yes(velarion_common::bool2string(false)));
}

}  // namespace
