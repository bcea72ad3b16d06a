#include "logging/console_destinations.h"

namespace VxDestination {

namespace {

// Statements often bring their own console destination, so one object's
// mutex is not enough to keep texts of different threads apart.
std::mutex& console_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::int32_t write_whole(std::ostream& out, const vx_unistring_t& text) {
  std::lock_guard<std::mutex> lock(console_mutex());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return 0;
}

}  // namespace

std::int32_t StdoutLogger::write_log_impl(const vx_unistring_t& text) { return write_whole(vx_unicout(), text); }

std::int32_t StderrLogger::write_log_impl(const vx_unistring_t& text) { return write_whole(vx_unicerr(), text); }

}  // namespace VxDestination
