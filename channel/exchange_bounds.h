#pragma once
// The time bounds of one exchange.

#include <chrono>
#include <optional>

namespace vx_channel {

// Reaching a working server takes moments; this bounds a resolver, a host or
// a server that never answers when the caller sets nothing else.
inline constexpr std::chrono::seconds default_connect_bound{30};

struct exchange_bounds {
  // The whole exchange, from name resolution to the last payload byte.
  // Zero: no bound, since a management command may take long.
  std::chrono::seconds whole{0};
  // Reaching the server: name resolution, TCP connection and TLS handshake.
  // Zero: no bound.
  std::chrono::seconds connect{default_connect_bound};
};

// The deadline `bound` from now; nothing for no bound: zero or less, or so
// far ahead that the clock cannot represent it.
std::optional<std::chrono::steady_clock::time_point> deadline_after(std::chrono::seconds bound);

}  // namespace vx_channel
