#include "channel/exchange_bounds.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::seconds;

// A bound of about 9.2e9 seconds or more once overflowed the clock and
// expired at once.
TEST(ChannelExchangeBounds, DeadlinesTooFarToRepresentMeanNoBound) {
  EXPECT_FALSE(vx_channel::deadline_after(seconds::zero()).has_value());
  EXPECT_FALSE(vx_channel::deadline_after(seconds(-1)).has_value());
  for (const seconds far : {seconds(9'300'000'000), seconds(31'536'000'000), seconds::max()}) {
    EXPECT_FALSE(vx_channel::deadline_after(far).has_value()) << far.count();
  }
  const auto before = std::chrono::steady_clock::now();
  const auto deadline = vx_channel::deadline_after(seconds(5));
  ASSERT_TRUE(deadline.has_value());
  EXPECT_GE(*deadline, before + seconds(5));
  EXPECT_LE(*deadline, std::chrono::steady_clock::now() + seconds(5));
}

}  // namespace
