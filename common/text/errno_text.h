#pragma once
// The system's text for an error number, safe to call from any thread.

#include <string>

namespace velarion_common {

// The message strerror_r gives for `error_number` (at most 1023 bytes);
// "Unknown error " and the number when the system has no text for it.
// Never throws (except on memory exhaustion) and never logs.
std::string errno_to_msg_thread_safe(int error_number);

}  // namespace velarion_common
