#pragma once
// The bound on one exchange, from the environment variable VX_COMMAND_TIMEOUT.

#include <chrono>
#include <optional>

namespace vx_cli {

// Whole seconds; unset, empty or 0 mean no bound (zero). Empty when the value
// is not a whole number of seconds.
std::optional<std::chrono::seconds> exchange_time_limit();

}  // namespace vx_cli
