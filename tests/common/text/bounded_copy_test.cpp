/*
 * Tests strncpy0, a bounded copy that always terminates the destination, reading warnings from
 * LoggingFixture's log. It returns the destination when the whole text fits and nullptr when it
 * cuts the text, has nothing to do, or gets a null pointer; only a cut logs the warning that
 * warnings() counts.
 */
#include "common/text/bounded_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/logging/logging_test_support.h"

namespace {

using velarion_common::strncpy0;

class CommonBoundedCopy : public logging_test::LoggingFixture {
 protected:
  // Counts each occurrence of the warning's closing phrase, restarting the search one character
  // past the previous hit.
  std::size_t warnings() const {
    std::size_t count = 0;
    const std::string text = log_text();
    for (auto at = text.find("is not enough."); at != std::string::npos; at = text.find("is not enough.", at + 1))
      ++count;
    return count;
  }
};

TEST_F(CommonBoundedCopy, FittingTextIsCopiedWhole) {
  char buffer[4];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(strncpy0(buffer, "abc", sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(strncpy0(buffer, "a", sizeof buffer), buffer);
  // A shorter text fills the rest of the given size with zero bytes, as strncpy does.
  EXPECT_EQ(std::string(buffer, 4), std::string("a\0\0\0", 4)) << "the rest is filled with terminators";
  EXPECT_EQ(strncpy0(buffer, "", 1), buffer);
  EXPECT_EQ(warnings(), 0u);
}

TEST_F(CommonBoundedCopy, CutTextIsTerminatedAndReported) {
  char buffer[5] = "zzzz";
  // Size 4 leaves room for three characters and a terminator, so "abcd" becomes "abc"; byte 4,
  // outside the size, keeps its original terminator.
  EXPECT_EQ(strncpy0(buffer, "abcd", 4), nullptr);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '\0');
  EXPECT_EQ(warnings(), 1u);
  EXPECT_NE(log_text().find(
                "Warning: char* velarion_common::strncpy0(char*, const char*, std::size_t) : destination buffer size : 4 "
                "is not enough. Data in destination buffer is truncated."),
            std::string::npos)
      << log_text();

  char one[1] = {'x'};
  // With size 1 only the terminator fits, so any non-empty text is cut to nothing.
  EXPECT_EQ(strncpy0(one, "long", 1), nullptr);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(warnings(), 2u);
}

TEST_F(CommonBoundedCopy, NothingToCopyInto) {
  char buffer[2] = {'x', 'y'};
  // Size zero, a null destination or a null source each return nullptr without writing or warning.
  EXPECT_EQ(strncpy0(buffer, "abc", 0), nullptr);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(strncpy0(nullptr, "abc", 4), nullptr);
  EXPECT_EQ(strncpy0(buffer, nullptr, 2), nullptr);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(warnings(), 0u);
}

}  // namespace
