/*
 * Reads the program's environment variables into one settings value. Each part is a setting that
 * holds either its value or a failure message, so one bad variable does not stop the others from
 * being read, and the caller decides when to report it. read_whole_number parses every numeric
 * variable and keeps whether it was set and its raw text, so that messages can quote it.
 */
#include "cli/settings.h"

#include <climits>
#include <cstdlib>
#include <string_view>

#include "values/message_text.h"
#include "values/number_text.h"

namespace vx_cli {

namespace {

using vx_values::tr;

std::chrono::seconds seconds_of(unsigned long long value) {
  return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(value));
}

// Stops at the first bad variable: when the exchange timeout fails, the connect timeout is not
// read and the returned setting holds only that failure.
setting<vx_channel::exchange_bounds> read_bounds() {
  setting<vx_channel::exchange_bounds> bounds;
  const auto not_seconds = [&bounds](const char* variable, const whole_number& number) {
    bounds.failure = vx_values::args(tr("%1 must be a whole number of seconds, not: %2"),
                                     {vx_values::latin1(variable), vx_values::from_utf8(number.text)});
    return bounds;
  };
  const whole_number whole = read_whole_number(exchange_timeout_variable, 0, most_seconds);
  if (!whole.value) return not_seconds(exchange_timeout_variable, whole);
  const whole_number connect = read_whole_number(
      connect_timeout_variable, static_cast<unsigned long long>(vx_channel::default_connect_bound.count()),
      most_seconds);
  if (!connect.value) return not_seconds(connect_timeout_variable, connect);
  bounds.value = vx_channel::exchange_bounds{seconds_of(*whole.value), seconds_of(*connect.value)};
  return bounds;
}

// Zero passes read_whole_number but is refused here, so "0", "abc" and a value above most_jobs all
// give the same message quoting the raw text.
setting<unsigned> read_jobs() {
  setting<unsigned> jobs;
  const whole_number number = read_whole_number(jobs_variable, default_jobs, most_jobs);
  if (number.value && *number.value > 0) {
    jobs.value = static_cast<unsigned>(*number.value);
  } else {
    jobs.failure = vx_values::args(tr("%1 must be a whole number from 1 to %2, not: %3"),
                                   {vx_values::latin1(jobs_variable), vx_values::decimal(most_jobs),
                                    vx_values::from_utf8(number.text)});
  }
  return jobs;
}

// Only the exact text of detailed_statuses_value selects detailed; any other case or spacing is a
// failure.
setting<status_set> read_statuses() {
  setting<status_set> statuses;
  const char* text = std::getenv(exit_status_variable);
  if (text == nullptr || *text == '\0') {
    statuses.value = status_set::plain;
  } else if (std::string_view(text) == detailed_statuses_value) {
    statuses.value = status_set::detailed;
  } else {
    statuses.failure = vx_values::args(tr("%1 must be %2 or empty, not: %3"),
                                       {vx_values::latin1(exit_status_variable),
                                        vx_values::latin1(detailed_statuses_value), vx_values::from_utf8(text)});
  }
  return statuses;
}

}  // namespace

// An empty variable counts as unset. Any character that is not a digit, a sign or a blank
// included, leaves value empty with set true. With ceiling 60, "075" runs 0, 7, 75 and stops as
// too large at the third digit.
whole_number read_whole_number(const char* name, std::optional<unsigned long long> when_unset,
                               unsigned long long ceiling) {
  whole_number number;
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    number.value = when_unset;
    return number;
  }
  number.set = true;
  number.text = text;
  unsigned long long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return number;
    value = value * 10 + static_cast<unsigned long long>(*c - '0');
    // Checked at every digit, so the value never overflows.
    if (value > ceiling) return number;
  }
  number.value = value;
  return number;
}

settings read_settings() {
  settings read;
  read.statuses = read_statuses();
  read.bounds = read_bounds();
  read.jobs = read_jobs();
  // An empty variable gives an empty path, which read_password_from_settings treats as naming no
  // file.
  if (const char* file = std::getenv(password_file_variable)) read.password_file = file;
  // The INT_MAX ceiling keeps the cast to int exact. A value that is set but invalid keeps its
  // failure, which read_password_from_settings returns because password_descriptor_named is true.
  const whole_number descriptor = read_whole_number(password_fd_variable, std::nullopt, INT_MAX);
  read.password_descriptor_named = descriptor.set;
  if (descriptor.value) {
    read.password_descriptor.value = static_cast<int>(*descriptor.value);
  } else if (descriptor.set) {
    read.password_descriptor.failure =
        vx_values::args(tr("%1 must be the number of an open file descriptor, not: %2"),
                        {vx_values::latin1(password_fd_variable), vx_values::from_utf8(descriptor.text)});
  }
  if (const char* name = std::getenv(vx_channel::server_name_variable); name != nullptr && *name != '\0') {
    read.server_name = name;
  }
  return read;
}

// A failed exit-status variable leaves no value, so detailed statuses are used, also to report
// that failure.
status_set statuses_of(const settings& chosen) { return chosen.statuses.value.value_or(status_set::detailed); }

}  // namespace vx_cli
