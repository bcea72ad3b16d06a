/*
 * Turns an environment variable into a bound in whole seconds; for text that is malformed or too
 * large the bound stays empty while the text is kept.
 */
#include "cli/time_limit.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace vx_cli {

seconds_setting read_seconds_setting(const char* variable) {
  seconds_setting setting;
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') {
    setting.bound = std::chrono::seconds::zero();
    return setting;
  }
  setting.text = text;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return setting;
  }
  // Cleared first, so ERANGE can only come from this strtoull overflowing.
  errno = 0;
  const unsigned long long value = std::strtoull(text, nullptr, 10);
  // Anything beyond a few centuries cannot be told from no bound at all.
  constexpr unsigned long long ceiling = 10ULL * 365 * 24 * 3600 * 100;
  if (errno == ERANGE || value > ceiling) return setting;
  setting.bound = std::chrono::seconds(static_cast<long long>(value));
  return setting;
}

}  // namespace vx_cli
