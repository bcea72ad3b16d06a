/*
 * Tests the environment variable wrapper against the real process environment. An object sets its
 * variable when built and removes it when destroyed, instance and static calls read, set and unset
 * by name, and names the environment refuses raise std::runtime_error with a fixed text. The
 * fixture removes the test variable before and after each test, so no value leaks from one test
 * into the next.
 */
#include "base/environment_variable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr char kName[] = "VX_ENVIRONMENT_VARIABLE_TEST";

// Presence is tested with getenv, because getValue also gives the empty text for a variable that
// is not set.
bool is_set(const char* name) { return std::getenv(name) != nullptr; }

class CommonEnvironmentVariable : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv(kName); }
  void TearDown() override { ::unsetenv(kName); }
};

TEST_F(CommonEnvironmentVariable, SetForTheLifetimeOfTheObject) {
  {
    EnvironmentVariable variable(kName, "first");
    EXPECT_EQ(variable.getName(), kName);
    EXPECT_EQ(variable.getValue(), "first");
    EXPECT_STREQ(std::getenv(kName), "first");
    variable.setValue("second");
    EXPECT_EQ(EnvironmentVariable::getValue(kName), "second");
    // After unset the object still exists and a later setValue sets the variable again; the
    // destructor at the closing brace still removes it.
    variable.unset();
    EXPECT_FALSE(is_set(kName));
    EXPECT_EQ(variable.getValue(), "");
    variable.setValue("third");
    EXPECT_EQ(variable.getValue(), "third");
  }
  EXPECT_FALSE(is_set(kName));
}

TEST_F(CommonEnvironmentVariable, NameAloneSetsTheEmptyText) {
  {
    EnvironmentVariable variable(kName);
    ASSERT_TRUE(is_set(kName));
    EXPECT_STREQ(std::getenv(kName), "");
  }
  EXPECT_FALSE(is_set(kName));
}

TEST_F(CommonEnvironmentVariable, EarlierValueIsReplacedAndNotRestored) {
  ::setenv(kName, "before", 1);
  {
    EnvironmentVariable variable(kName, "during");
    EXPECT_EQ(variable.getValue(), "during");
  }
  EXPECT_FALSE(is_set(kName));
}

TEST_F(CommonEnvironmentVariable, StaticFunctions) {
  EXPECT_EQ(EnvironmentVariable::getValue(kName), "");
  EnvironmentVariable::setValue(kName, "a=b c");
  EXPECT_EQ(EnvironmentVariable::getValue(kName), "a=b c");
  EnvironmentVariable::setValue(kName, "");
  EXPECT_TRUE(is_set(kName));
  EnvironmentVariable::unset(kName);
  EXPECT_FALSE(is_set(kName));
  EXPECT_NO_THROW(EnvironmentVariable::unset(kName)) << "removing a missing variable is no failure";
}

TEST_F(CommonEnvironmentVariable, RefusedNamesThrow) {
  const auto message_of = [](auto action) {
    try {
      action();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message_of([] { EnvironmentVariable variable("A=B", "x"); }),
            "environment variable \"A=B\" set failure");
  EXPECT_EQ(message_of([] { EnvironmentVariable variable("A=B"); }), "environment variable \"A=B\" set failure");
  EXPECT_EQ(message_of([] { EnvironmentVariable variable("", "x"); }), "environment variable \"\" set failure");
  EXPECT_EQ(message_of([] { EnvironmentVariable::setValue("A=B", "x"); }), "environment variable \"A=B\" set failure");
  EXPECT_EQ(message_of([] { EnvironmentVariable::unset("A=B"); }), "environment variable \"A=B\" unset failure");
  EXPECT_EQ(message_of([] { EnvironmentVariable::unset(""); }), "environment variable \"\" unset failure");
  // None of the refused names may leave behind a variable named after the part before the equals
  // sign.
  EXPECT_FALSE(is_set("A"));
}

}  // namespace
