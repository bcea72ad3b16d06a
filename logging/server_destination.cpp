/*
 * Appends each nonempty text plus a separator to the buffer while a host is set, and when a
 * statement finishes clears a nonempty buffer if the reconnection timeout has passed since the
 * last clearing; one static lock covers host, the buffer and lastConnection.
 */
#include "logging/server_destination.h"

namespace VxDestination {

std::string ServerLogger::host;
std::uint8_t ServerLogger::ip_version = 2;
std::chrono::system_clock::time_point ServerLogger::lastConnection{};

std::mutex& ServerLogger::settings_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string ServerLogger::buffer_copy() {
  // Every change of the buffer also holds this lock.
  std::lock_guard<std::mutex> lock(settings_mutex());
  return buffer_;
}

std::int32_t ServerLogger::write_log_impl(const vx_unistring_t& text) {
  std::lock_guard<std::mutex> lock(settings_mutex());
  if (!text.empty() && !host.empty()) {
    buffer_ += text;
    buffer_ += ":SEPARATE:";
  }
  return 0;
}

void ServerLogger::write_log_finalize_impl() {
  std::lock_guard<std::mutex> lock(settings_mutex());
  const auto now = std::chrono::system_clock::now();
  // lastConnection starts at the epoch, so the first finish with buffered text clears at once.
  if (now - lastConnection >= VX_SERVER_RECONNECTION_TIMEOUT && !buffer_.empty() && !host.empty()) {
    lastConnection = now;
    buffer_.clear();
  }
}

}  // namespace VxDestination
