#pragma once
// The settings of vx_command: every VX_COMMAND_* variable that the front end
// uses is read here, once, before any thread starts, with one reader for
// whole numbers. A bad value does not stop the reading: its setting holds
// the message of the Failure document that names the variable, and each mode
// reports it at the point where it needs the setting.

#include <chrono>
#include <optional>
#include <string>

#include "channel/exchange_bounds.h"
#include "channel/server_name.h"
#include "cli/exit_status.h"
#include "values/text.h"

namespace vx_cli {

// The bound on the whole exchange, in seconds; unset, empty or 0: none.
inline constexpr char exchange_timeout_variable[] = "VX_COMMAND_TIMEOUT";
// The bound on reaching the server (name resolution, connection, TLS
// handshake), in seconds; unset or empty: vx_channel::default_connect_bound,
// 0: none.
inline constexpr char connect_timeout_variable[] = "VX_COMMAND_CONNECT_TIMEOUT";
// The most requests of a batch in flight at once.
inline constexpr char jobs_variable[] = "VX_COMMAND_JOBS";
// With the password argument "-": read the first line of this file (set and
// not empty), else one line from this open descriptor (set and not empty).
inline constexpr char password_file_variable[] = "VX_COMMAND_PASSWORD_FILE";
inline constexpr char password_fd_variable[] = "VX_COMMAND_PASSWORD_FD";
// The exit statuses (exit_status.h): unset or empty, 0 and 1; the value
// detailed_statuses_value, the classes' numbers.
inline constexpr char exit_status_variable[] = "VX_COMMAND_EXIT_STATUS";
inline constexpr char detailed_statuses_value[] = "detailed";

inline constexpr unsigned default_jobs = 1;
// More connections at once than a management service is built for, and more
// threads than a client machine needs.
inline constexpr unsigned most_jobs = 64;
// Anything beyond a thousand years cannot be told from no bound at all. A
// value below it may still be too far to represent as a deadline; the
// exchange then runs without that bound.
inline constexpr unsigned long long most_seconds = 1000ULL * 365 * 24 * 3600;

// A whole number from an environment variable: decimal digits only, nothing
// else (no sign, no blank), at most a ceiling.
struct whole_number {
  bool set = false;                         // set and not empty
  std::optional<unsigned long long> value;  // the number, or the default when not set
  std::string text;                         // what the variable held, for messages
};
// Reads `name`; unset or empty gives `when_unset`. A value above `ceiling`
// (however many digits it has) or with anything but digits gives no value.
whole_number read_whole_number(const char* name, std::optional<unsigned long long> when_unset,
                               unsigned long long ceiling);

// A setting's value, or the message that says why the variable's text is no
// such value (naming the variable and quoting the text).
template <typename T>
struct setting {
  std::optional<T> value;
  vx_values::text failure;  // set when `value` is not
};

struct settings {
  setting<vx_channel::exchange_bounds> bounds;
  setting<unsigned> jobs;
  // The password sources for the argument "-", in the order they are tried.
  std::string password_file;                // empty: none
  bool password_descriptor_named = false;   // the variable is set and not empty
  setting<int> password_descriptor;         // its number, when it is one
  // The name the server's certificate must hold (vx_channel::server_name_variable,
  // set and not empty); none: the chain to the authority suffices.
  std::optional<std::string> server_name;
  // The exit statuses asked for.
  setting<status_set> statuses;
};

// The statuses a run exits with: those asked for, and for a bad value of
// exit_status_variable the detailed ones, which tell its refusal (usage)
// apart from a server's answer; whoever set the variable wanted them.
status_set statuses_of(const settings& chosen);

// Reads every setting from the environment. Reads nothing else and never
// fails; call it once, before starting threads.
settings read_settings();

}  // namespace vx_cli
