#include "channel/exchange_bounds.h"

namespace vx_channel {

std::optional<std::chrono::steady_clock::time_point> deadline_after(std::chrono::seconds bound) {
  using clock = std::chrono::steady_clock;
  if (bound.count() <= 0) return std::nullopt;
  const auto now = clock::now();
  // Compared in seconds: converting the bound to the clock's finer unit is
  // what would overflow.
  const auto room = std::chrono::duration_cast<std::chrono::seconds>(clock::time_point::max() - now);
  if (bound >= room) return std::nullopt;
  return now + std::chrono::duration_cast<clock::duration>(bound);
}

}  // namespace vx_channel
