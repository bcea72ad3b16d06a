#pragma once
// Time bounds of one exchange, from environment variables.

#include <chrono>
#include <optional>
#include <string>

namespace vx_cli {

// The bound on the whole exchange.
inline constexpr char exchange_timeout_variable[] = "VX_COMMAND_TIMEOUT";

// A bound in whole seconds read from an environment variable.
struct seconds_setting {
  // Unset, empty or 0 give zero (no bound); empty when the value is not a
  // whole number of seconds.
  std::optional<std::chrono::seconds> bound;
  // The variable's text as found, for messages.
  std::string text;
};
seconds_setting read_seconds_setting(const char* variable);

}  // namespace vx_cli
