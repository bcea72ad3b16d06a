#include "common/text/errno_text.h"

#include <string.h>

namespace velarion_common {

namespace {

// strerror_r comes in two forms: the GNU one returns the text (which may not
// be the buffer), the POSIX one fills the buffer and returns 0 on success.
[[maybe_unused]] const char* message_of(const char* gnu_result, const char*) { return gnu_result; }
[[maybe_unused]] const char* message_of(int posix_result, const char* buffer) { return posix_result == 0 ? buffer : nullptr; }

}  // namespace

std::string errno_to_msg_thread_safe(int error_number) {
  char buffer[1024] = {};
  const char* message = message_of(::strerror_r(error_number, buffer, sizeof buffer), buffer);
  if (message == nullptr || *message == '\0') return "Unknown error " + std::to_string(error_number);
  return message;
}

}  // namespace velarion_common
