// The settings from the environment: one reader of whole numbers, each
// variable read once, a bad value kept as the message that names it.

#include "cli/settings.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Converts a vx_values::text to std::string so failure messages compare against plain literals and
// print readably in gtest output.
std::string utf8(const vx_values::text& t) { return vx_values::to_utf8(t); }

// Sets or unsets the variables for one case and unsets them afterwards.
class scoped_variables {
 public:
  // Records every name, including names given a null value, so the destructor unsets each one; a
  // null value unsets the variable now, so the case sees it absent rather than inherited from the
  // runner.
  void set(const char* name, const char* value) {
    names_.push_back(name);
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  // Unsets each recorded name whatever it held before the case, so no row's value reaches the next
  // row's read.
  ~scoped_variables() {
    for (const char* name : names_) ::unsetenv(name);
  }

 private:
  // The pointers are kept as given, not copied, so each name must outlive this object.
  std::vector<const char*> names_;
};

// read_whole_number is called with default 7 and ceiling 100: unset and empty both fall back to 7,
// leading zeros are still digits, and 101, a sign, a blank, a dot or a 23-digit value too big for
// unsigned long long all give no value.
TEST(CliSettings, WholeNumbersAreDigitsUpToTheCeiling) {
  struct row {
    const char* value;  // nullptr: unset
    std::optional<unsigned long long> expected;
  };
  // For example, "0064" reads as the digits 0,0,6,4, which is 64 and within 100; "101" parses but
  // is above the ceiling, so value is nullopt while text still holds "101".
  const row rows[] = {
      {nullptr, 7},        {"", 7},          {"0", 0},          {"42", 42},
      {"0064", 64},        {"100", 100},     {"101", std::nullopt}, {"-1", std::nullopt},
      {"+5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"1.5", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const row& r : rows) {
    scoped_variables variables;
    variables.set("VX_TEST_NUMBER", r.value);
    const vx_cli::whole_number number = vx_cli::read_whole_number("VX_TEST_NUMBER", 7, 100);
    EXPECT_EQ(number.value, r.expected) << (r.value ? r.value : "(unset)");
    // set is true only for a non-empty value, so an empty variable counts the same as an unset
    // one.
    EXPECT_EQ(number.set, r.value != nullptr && *r.value != '\0');
    EXPECT_EQ(number.text, r.value ? r.value : "") << "the text is kept for the message";
  }
}

// read_settings reads the two timeouts and the job count together; a bad value leaves its own
// field without a value and with a message, and never disturbs the other field.
TEST(CliSettings, BoundsJobsAndPasswordSourcesWithTheMessagesThatNameThem) {
  struct row {
    std::vector<std::pair<const char*, const char*>> variables;
    // A nullopt means the row expects the bounds to be refused and bounds_failure to name the
    // culprit.
    std::optional<std::pair<long long, long long>> bounds;  // whole, connect
    std::string bounds_failure;
    std::optional<unsigned> jobs;
    std::string jobs_failure;
  };
  // Every refused job count gets this prefix followed by the raw text.
  const std::string not_jobs = "VX_COMMAND_JOBS must be a whole number from 1 to 64, not: ";
  // Unset gives 0 and 30 seconds and 1 job; connect "0" is kept as 0; 31536000000 is the largest
  // whole timeout accepted and one more is refused; with both timeouts bad, only
  // VX_COMMAND_TIMEOUT is named.
  const row rows[] = {
      {{}, {{0, 30}}, "", 1u, ""},
      {{{"VX_COMMAND_TIMEOUT", "7"}, {"VX_COMMAND_CONNECT_TIMEOUT", "0"}, {"VX_COMMAND_JOBS", "64"}},
       {{7, 0}}, "", 64u, ""},
      {{{"VX_COMMAND_TIMEOUT", "31536000000"}, {"VX_COMMAND_CONNECT_TIMEOUT", ""}}, {{31536000000, 30}}, "", 1u, ""},
      {{{"VX_COMMAND_TIMEOUT", "31536000001"}}, std::nullopt,
       "VX_COMMAND_TIMEOUT must be a whole number of seconds, not: 31536000001", 1u, ""},
      {{{"VX_COMMAND_TIMEOUT", "1.5"}, {"VX_COMMAND_CONNECT_TIMEOUT", "x"}}, std::nullopt,
       "VX_COMMAND_TIMEOUT must be a whole number of seconds, not: 1.5", 1u, ""},
      {{{"VX_COMMAND_CONNECT_TIMEOUT", "x"}}, std::nullopt,
       "VX_COMMAND_CONNECT_TIMEOUT must be a whole number of seconds, not: x", 1u, ""},
      {{{"VX_COMMAND_JOBS", "0"}}, {{0, 30}}, "", std::nullopt, not_jobs + "0"},
      {{{"VX_COMMAND_JOBS", "65"}}, {{0, 30}}, "", std::nullopt, not_jobs + "65"},
      {{{"VX_COMMAND_JOBS", "four"}}, {{0, 30}}, "", std::nullopt, not_jobs + "four"},
  };
  for (const row& r : rows) {
    scoped_variables variables;
    // All three are unset first so only the row's own pairs are seen by read_settings.
    for (const char* name : {"VX_COMMAND_TIMEOUT", "VX_COMMAND_CONNECT_TIMEOUT", "VX_COMMAND_JOBS"}) {
      variables.set(name, nullptr);
    }
    for (const auto& [name, value] : r.variables) variables.set(name, value);
    const vx_cli::settings read = vx_cli::read_settings();
    // ASSERT stops the row before the value is dereferenced when its presence differs, and prints
    // the failure text to explain why.
    ASSERT_EQ(read.bounds.value.has_value(), r.bounds.has_value()) << utf8(read.bounds.failure);
    if (r.bounds) {
      // The durations are compared by their raw counts.
      EXPECT_EQ(read.bounds.value->whole.count(), r.bounds->first);
      EXPECT_EQ(read.bounds.value->connect.count(), r.bounds->second);
    }
    EXPECT_EQ(utf8(read.bounds.failure), r.bounds_failure);
    EXPECT_EQ(read.jobs.value, r.jobs);
    EXPECT_EQ(utf8(read.jobs.failure), r.jobs_failure);
  }
}

// A non-empty VX_COMMAND_PASSWORD_FD counts as named; its number must fit an int from 0 to
// 2147483647, so 2147483648, "-1", a leading blank or trailing letters leave it named but without
// a descriptor.
TEST(CliSettings, PasswordDescriptorIsTheNumberOfOne) {
  struct row {
    const char* value;  // nullptr: unset
    bool named;
    std::optional<int> descriptor;
  };
  const row rows[] = {{nullptr, false, std::nullopt}, {"", false, std::nullopt}, {"0", true, 0},
                      {"3", true, 3},                 {"2147483647", true, 2147483647},
                      {"2147483648", true, std::nullopt}, {"-1", true, std::nullopt},
                      {" 3", true, std::nullopt},     {"3x", true, std::nullopt}};
  for (const row& r : rows) {
    scoped_variables variables;
    variables.set(vx_cli::password_fd_variable, r.value);
    // The password file is set in every row to show it is read alongside the descriptor whether or
    // not the descriptor parses.
    variables.set(vx_cli::password_file_variable, "/some/file");
    const vx_cli::settings read = vx_cli::read_settings();
    EXPECT_EQ(read.password_file, "/some/file");
    EXPECT_EQ(read.password_descriptor_named, r.named) << (r.value ? r.value : "(unset)");
    EXPECT_EQ(read.password_descriptor.value, r.descriptor) << (r.value ? r.value : "(unset)");
    // The message is checked only for a named variable that failed; an unset or empty one is not
    // named, so no message is expected.
    if (r.named && !r.descriptor) {
      EXPECT_EQ(utf8(read.password_descriptor.failure),
                std::string("VX_COMMAND_PASSWORD_FD must be the number of an open file descriptor, not: ") + r.value);
    }
  }
}

// The exchange used to read the variable again for every request, on the
// batch's worker threads.
TEST(CliSettings, ServerNameIsReadOnceWithTheOthers) {
  // Unset and empty both give no server name; any other value, even "::1", is kept unchanged.
  const struct {
    const char* value;  // nullptr: unset
    std::optional<std::string> name;
  } rows[] = {{nullptr, std::nullopt}, {"", std::nullopt}, {"backup1.example", "backup1.example"}, {"::1", "::1"}};
  for (const auto& r : rows) {
    scoped_variables variables;
    variables.set(vx_channel::server_name_variable, r.value);
    EXPECT_EQ(vx_cli::read_settings().server_name, r.name) << (r.value ? r.value : "(unset)");
  }
}

// Only "detailed" asks for the detailed statuses; unset or empty is the
// default, anything else a failure that names the variable, whose refusal
// exits with the detailed status for usage.
TEST(CliSettings, ExitStatusesAreDetailedOrDefault) {
  // Only the exact lowercase word is accepted: a capital, a leading blank, a trailing line feed or
  // "0" are all refused.
  const struct {
    const char* value;  // nullptr: unset
    std::optional<vx_cli::status_set> set;
  } rows[] = {
      {nullptr, vx_cli::status_set::plain}, {"", vx_cli::status_set::plain},
      {"detailed", vx_cli::status_set::detailed}, {"Detailed", std::nullopt},
      {" detailed", std::nullopt}, {"detailed\n", std::nullopt},
      {"0", std::nullopt},
  };
  for (const auto& r : rows) {
    scoped_variables variables;
    variables.set(vx_cli::exit_status_variable, r.value);
    const vx_cli::settings read = vx_cli::read_settings();
    // Labels each expectation with the raw value, or "(unset)" when the variable is absent.
    const std::string shown = r.value ? r.value : "(unset)";
    EXPECT_EQ(read.statuses.value, r.set) << shown;
    if (r.set) {
      // For an accepted value statuses_of gives back the parsed set.
      EXPECT_EQ(vx_cli::statuses_of(read), *r.set) << shown;
      EXPECT_EQ(utf8(read.statuses.failure), "") << shown;
    } else {
      EXPECT_EQ(vx_cli::statuses_of(read), vx_cli::status_set::detailed) << shown;
      EXPECT_EQ(utf8(read.statuses.failure),
                std::string("VX_COMMAND_EXIT_STATUS must be detailed or empty, not: ") + r.value);
    }
  }
}

}  // namespace
