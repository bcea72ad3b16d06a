/*
 * Checks the VxLogLvl level table through its static helpers and its iterator. It covers naming
 * levels and masks, exact parsing, deriving masks from a level or an ordinal, and walking the
 * table in ascending order up to a fixed end value. Each table test loops over a case array and
 * streams the input on failure, so a failing row names itself.
 */
#include "logging/log_level.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LoggingLevels, ToStringNamesLevelsAndMasks) {
  const struct {
    std::uint32_t value;
    const char* name;
  } cases[] = {
      {0x1, "Error"},   {0x3, "WarningMask"}, {0xf00, "FuncAll"}, {0x5, "Unknown"},
      {0x20000, "SqlReq"}, {0x0, "Unknown"},   {0x7, "InfoMask"},  {0x800, "FuncAny"},
  };
  for (const auto& c : cases) {
    // 0x5 and 0x0 are not table entries, so both are named "Unknown", while combined masks such as
    // 0x3 and 0xf00 have names of their own.
    EXPECT_EQ(VxLogLvl::to_string(static_cast<VxLogLvl::Level>(c.value)), c.name) << std::hex << c.value;
  }
}

TEST(LoggingLevels, FromStringIsExactAndLeavesOutUntouchedOnFailure) {
  const struct {
    const char* text;
    bool found;
    std::uint32_t value;
  } cases[] = {
      {"InfoMask", true, 0x7}, {"Error", true, 0x1},   {"FuncAll", true, 0xf00}, {"Measure", true, 0x10000},
      {"info", false, 0},      {"ErrorMask", false, 0}, {"Info ", false, 0},     {"", false, 0},
  };
  for (const auto& c : cases) {
    // 0xdead is a sentinel: a failed parse must leave the output untouched, which the next check
    // compares against.
    auto level = static_cast<VxLogLvl::Level>(0xdead);
    EXPECT_EQ(VxLogLvl::from_string(c.text, level), c.found) << c.text;
    EXPECT_EQ(static_cast<std::uint32_t>(level), c.found ? c.value : 0xdeadu) << c.text;
  }
}

TEST(LoggingLevels, GetMaskCoversSingleLevelsOnly) {
  const struct {
    std::uint32_t level;
    std::uint32_t mask;
  } cases[] = {
      {VxLogLvl::Error, 0x1},     {VxLogLvl::Warning, 0x3},   {VxLogLvl::Info, 0x7},     {VxLogLvl::Debug, 0xf},
      {VxLogLvl::Debug4, 0xff},   {VxLogLvl::FuncBase, 0xf00}, {VxLogLvl::FuncCycle, 0xf00},
      {VxLogLvl::Measure, 0x10000}, {VxLogLvl::SqlReq, 0x20000}, {0x7, 0x7}, {0x5, 0x5}, {0x40000, 0x40000},
  };
  // A single level gives itself plus every lower level, so Info gives 0x7 and Debug4 gives 0xff.
  // Every function level gives 0xf00. Any value that is not a single level, such as 0x7, 0x5 or
  // 0x40000, comes back unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(VxLogLvl::get_mask(static_cast<VxLogLvl::Level>(c.level)), c.mask) << std::hex << c.level;
  }
}

TEST(LoggingLevels, ToMaskByOrdinal) {
  const std::uint32_t expected[] = {0, 0x1, 0x3, 0x7, 0xf, 0x1f, 0x3f, 0x7f, 0xff, 0xf00, 0};
  // Ordinals 1 to 8 give the low n bits set, for example 3 gives 0x7, and ordinal 9 gives 0xf00.
  // Ordinal 0, ordinal 10 and all ones give 0.
  for (std::uint64_t n = 0; n < std::size(expected); ++n) EXPECT_EQ(VxLogLvl::to_mask(n), expected[n]) << n;
  EXPECT_EQ(VxLogLvl::to_mask(~0ull), 0u);
}

TEST(LoggingLevels, IterationVisitsTheTableInAscendingOrder) {
  const std::vector<std::uint32_t> expected{0x1,  0x2,  0x3,  0x4,  0x7,   0x8,   0xf,   0x10,    0x1f,   0x20,  0x3f,
                                            0x40, 0x7f, 0x80, 0xff, 0x100, 0x200, 0x400, 0x800, 0xf00, 0x10000, 0x20000};
  VxLogLvl levels;
  std::vector<std::uint32_t> seen;
  // The size guard stops an increment that never reaches end from looping forever.
  for (auto it = levels.begin(); it != levels.end() && seen.size() < 100; ++it) seen.push_back(*it);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(VxLogLvl::log_levels_info_.size(), 22u);
  // The end iterator dereferences to 0x20001, one above the last entry 0x20000.
  EXPECT_EQ(*levels.end(), 0x20001u);
}

TEST(LoggingLevels, FindAndIncrementOutsideTheTable) {
  VxLogLvl levels;
  EXPECT_EQ(*levels.find(0x7), 0x7u);
  EXPECT_EQ(levels.find(0x5), levels.end());
  auto last = levels.find(0x20000);
  EXPECT_EQ(++last, levels.end());
  auto end = levels.end();
  EXPECT_EQ(*++end, 0x20001u);  // the end does not move
  // An iterator built on a value outside the table stays on that value when incremented.
  VxLogLvl::Iterator outside(0x5);
  EXPECT_EQ(*++outside, 0x5u);
}

}  // namespace
