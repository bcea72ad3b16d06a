#include "cli/time_limit.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(CliTimeLimit, WholeSecondsFromTheEnvironment) {
  struct row {
    const char* value;  // nullptr: unset
    std::optional<long long> expected;
  };
  const row rows[] = {
      {nullptr, 0}, {"", 0},          {"0", 0},           {"7", 7},
      {"30", 30},   {"-1", std::nullopt}, {"1.5", std::nullopt}, {"abc", std::nullopt},
      {" 5", std::nullopt}, {"99999999999999999999999", std::nullopt},
  };
  for (const row& r : rows) {
    if (r.value == nullptr) {
      ::unsetenv("VX_COMMAND_TIMEOUT");
    } else {
      ::setenv("VX_COMMAND_TIMEOUT", r.value, 1);
    }
    const auto limit = vx_cli::read_seconds_setting(vx_cli::exchange_timeout_variable);
    ASSERT_EQ(limit.bound.has_value(), r.expected.has_value()) << (r.value ? r.value : "(unset)");
    if (limit.bound) {
      EXPECT_EQ(limit.bound->count(), *r.expected);
    } else {
      EXPECT_EQ(limit.text, r.value) << "the text is kept for the message";
    }
  }
  ::unsetenv("VX_COMMAND_TIMEOUT");
}

TEST(CliTimeLimit, ConnectBoundHasADefaultWhenUnset) {
  struct row {
    const char* value;  // nullptr: unset
    std::optional<long long> expected;
  };
  const row rows[] = {{nullptr, 30}, {"", 30}, {"0", 0}, {"5", 5}, {"x", std::nullopt}};
  for (const row& r : rows) {
    if (r.value == nullptr) {
      ::unsetenv(vx_cli::connect_timeout_variable);
    } else {
      ::setenv(vx_cli::connect_timeout_variable, r.value, 1);
    }
    const auto limit = vx_cli::read_seconds_setting(vx_cli::connect_timeout_variable, std::chrono::seconds(30));
    ASSERT_EQ(limit.bound.has_value(), r.expected.has_value()) << (r.value ? r.value : "(unset)");
    if (limit.bound) {
      EXPECT_EQ(limit.bound->count(), *r.expected);
    }
  }
  ::unsetenv(vx_cli::connect_timeout_variable);
}

}  // namespace
