#include "cli/time_limit.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace vx_cli {

std::optional<std::chrono::seconds> exchange_time_limit() {
  const char* text = std::getenv("VX_COMMAND_TIMEOUT");
  if (text == nullptr || *text == '\0') return std::chrono::seconds::zero();
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
  }
  errno = 0;
  const unsigned long long value = std::strtoull(text, nullptr, 10);
  // Anything beyond a few centuries cannot be told from no bound at all.
  constexpr unsigned long long ceiling = 10ULL * 365 * 24 * 3600 * 100;
  if (errno == ERANGE || value > ceiling) return std::nullopt;
  return std::chrono::seconds(static_cast<long long>(value));
}

}  // namespace vx_cli
