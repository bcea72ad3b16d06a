/*
 * Tests the time helpers: reading a timestamp of one exact format into epoch seconds, the current
 * UTC time shifted by the local offset, and reading the system clock with retries. The TimeZone
 * guard sets TZ and calls tzset so that each test controls how local time is read, then restores
 * the old zone. The retry tests pass a failing clock and a counting pause to a detail entry point.
 * They then check the log text collected by the logging fixture.
 */
#include "common/text/times.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "base/environment_variable.h"
#include "tests/logging/logging_test_support.h"

namespace {

// Sets the time zone for one test and puts the previous one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // The value is copied before setValue runs, since a pointer from getenv need not stay valid
    // once TZ changes.
    if (had_) old_ = old;
    EnvironmentVariable::setValue("TZ", zone);
    ::tzset();
  }
  // Restores the old value, or removes TZ if it was unset, then calls tzset so that later
  // local-time conversions see the restored zone.
  ~TimeZone() {
    if (had_)
      EnvironmentVariable::setValue("TZ", old_);
    else
      EnvironmentVariable::unset("TZ");
    ::tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(CommonTimes, EpochTimeReadsTheTextAsLocalTime) {
  TimeZone utc("UTC0");
  std::time_t out = 0;
  ASSERT_TRUE(velarion_common::get_epoch_time("2021-03-04T05:06:07.000000Z", out));
  // The text is read as local time despite its trailing Z; with UTC0 as the zone, local time and
  // UTC coincide.
  EXPECT_EQ(out, 1614834367);
  ASSERT_TRUE(velarion_common::get_epoch_time("1970-01-01T00:00:00.000000Z", out));
  EXPECT_EQ(out, 0);

  // POSIX "XYZ-3" is three hours east of UTC, so the same wall-clock text lies 3 * 3600 = 10800
  // seconds earlier in epoch time.
  TimeZone east("XYZ-3");
  ASSERT_TRUE(velarion_common::get_epoch_time("2021-03-04T05:06:07.000000Z", out));
  EXPECT_EQ(out, 1614834367 - 3 * 3600);
}

TEST(CommonTimes, EpochTimeRefusesOtherTexts) {
  TimeZone utc("UTC0");
  for (const char* text : {"2021-03-04T05:06:07.123456Z", "2021-03-04T05:06:07.000000", "2021-03-04T05:06:07Z",
                           "2021-03-04T05:06:07.0000000Z", "2021-03-04 05:06:07.000000Z", "2021-13-04T05:06:07.000000Z",
                           // Used to pass: the parser stopped quietly where the text ended.
                           "2021-03-04T05:06:07", "2021-03-04", "2021", "", "yesterday"}) {
    // out starts at 42 so that each case proves a refused text leaves the output unchanged.
    std::time_t out = 42;
    EXPECT_FALSE(velarion_common::get_epoch_time(text, out)) << text;
    EXPECT_EQ(out, 42) << text;
  }
}

TEST(CommonTimes, CurrentUtcTimeIsShiftedByTheLocalOffset) {
  {
    TimeZone utc("UTC0");
    const std::time_t before = std::time(nullptr);
    const std::time_t now = velarion_common::get_currect_time_utc();
    const std::time_t after = std::time(nullptr);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
  }
  TimeZone east("XYZ-3");
  const std::time_t before = std::time(nullptr);
  const std::time_t now = velarion_common::get_currect_time_utc();
  const std::time_t after = std::time(nullptr);
  // Three hours east, the result lies 10800 seconds behind the clock, bracketed by reads taken
  // before and after the call.
  EXPECT_LE(before - 3 * 3600, now);
  EXPECT_LE(now, after - 3 * 3600);
}

class CommonSystemTime : public logging_test::LoggingFixture {};

int failures_left = 0;
int pauses = 0;
// Fails with EOVERFLOW while failures_left is positive, then returns a fixed time; errno supplies
// the reason text the warnings quote.
std::time_t failing_clock(std::time_t*) {
  if (failures_left > 0) {
    --failures_left;
    errno = EOVERFLOW;
    return static_cast<std::time_t>(-1);
  }
  return 1234567;
}
void count_pause() { ++pauses; }

TEST_F(CommonSystemTime, RealClock) {
  std::time_t out = 0;
  const std::time_t before = std::time(nullptr);
  ASSERT_TRUE(velarion_common::get_system_time(out));
  EXPECT_LE(before, out);
}

TEST_F(CommonSystemTime, RetriesAfterFailures) {
  failures_left = 2;
  pauses = 0;
  std::time_t out = 0;
  EXPECT_TRUE(velarion_common::detail::get_system_time_using(out, failing_clock, count_pause, "reporter"));
  EXPECT_EQ(out, 1234567);
  // Two failures mean two pauses before the third call, which succeeds.
  EXPECT_EQ(pauses, 2);
  const std::string text = log_text();
  const std::string reason = "Reason: Value too large for defined data type";
  EXPECT_NE(text.find("Warning: Unable to get system time. Attempt 1 of 5. " + reason), std::string::npos) << text;
  EXPECT_NE(text.find("Warning: Unable to get system time. Attempt 2 of 5. " + reason), std::string::npos) << text;
  EXPECT_EQ(text.find("Attempt 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST_F(CommonSystemTime, GivesUpAfterFiveFailures) {
  failures_left = 100;
  pauses = 0;
  std::time_t out = 7;
  EXPECT_FALSE(velarion_common::detail::get_system_time_using(out, failing_clock, count_pause, "reporter"));
  EXPECT_EQ(out, 7);
  // Five failed calls take the count from 100 to 95, and a pause follows each of them, including
  // the last.
  EXPECT_EQ(failures_left, 95) << "the clock is asked five times";
  EXPECT_EQ(pauses, 5);
  const std::string text = log_text();
  EXPECT_NE(text.find("Attempt 5 of 5."), std::string::npos) << text;
  EXPECT_NE(text.find("Error: reporter : Error getting system time"), std::string::npos) << text;
}

}  // namespace
