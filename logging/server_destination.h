#pragma once
// The server destination: an in-memory buffer of texts separated by
// ":SEPARATE:", emptied at most every VX_SERVER_RECONNECTION_TIMEOUT when
// statements finish. Nothing is transmitted.

#include <chrono>
#include <mutex>
#include <string>

#include "logging/destination.h"

namespace VxDestination {

constexpr std::chrono::seconds VX_SERVER_RECONNECTION_TIMEOUT{5};

class ServerLogger : public VxLogger {
 public:
  ServerLogger() : VxLogger(SERVER_LOGGER) {}

  // A copy of the buffered texts.
  std::string buffer_copy();

  // One lock for the settings below and for the buffer of every server
  // destination: buffer_copy reads a buffer outside the destination's own
  // write lock, and write_log reads host.
  static std::mutex& settings_mutex();
  static std::string host;
  // 0 for "ipv4", 1 for "ipv6", 2 otherwise.
  static std::uint8_t ip_version;
  static std::chrono::system_clock::time_point lastConnection;

 protected:
  std::int32_t write_log_impl(const vx_unistring_t& text) override;
  void write_log_finalize_impl() override;

 private:
  std::string buffer_;
};

}  // namespace VxDestination
