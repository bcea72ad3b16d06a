#include "common/text/times.h"

#include <cerrno>
#include <chrono>
#include <iomanip>
#include <sstream>
#include <thread>

#include "common/text/errno_text.h"
#include "logging/log_wrapper.h"

namespace velarion_common {

bool read_time_fields(const std::string& text, const char* format, std::tm& fields) {
  // The library's parser stops without an error when the text runs out in
  // the middle of the format ("12:30" would read as "%H:%M:%S"); a character
  // that no field or literal accepts makes an early end a mismatch.
  std::istringstream in(text + '\x01');
  in >> std::get_time(&fields, format);
  return !in.fail();
}

bool get_epoch_time(const std::string& text, std::time_t& out) {
  std::tm fields{};
  if (!read_time_fields(text, "%Y-%m-%dT%H:%M:%S.000000Z", fields)) return false;
  fields.tm_isdst = 0;
  const std::time_t seconds = std::mktime(&fields);
  if (seconds == static_cast<std::time_t>(-1)) return false;
  out = seconds;
  return true;
}

std::time_t get_currect_time_utc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  return std::mktime(&utc);
}

namespace detail {

bool get_system_time_using(std::time_t& out, std::time_t (*clock)(std::time_t*), void (*pause)(),
                           const char* reporter) {
  constexpr int attempts = 5;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    errno = 0;
    const std::time_t now = clock(nullptr);
    if (now != static_cast<std::time_t>(-1)) {
      out = now;
      return true;
    }
    const int error = errno;
    VxLogWrapper(VxLogLvl::Warning) << "Unable to get system time. Attempt " << attempt << " of " << attempts
                                    << ". Reason: " << errno_to_msg_thread_safe(error) << std::endl;
    pause();
  }
  VxLogWrapper(VxLogLvl::Error) << reporter << " : Error getting system time" << std::endl;
  return false;
}

}  // namespace detail

bool get_system_time(std::time_t& out) {
  return detail::get_system_time_using(
      out, &std::time, [] { std::this_thread::sleep_for(std::chrono::seconds(1)); }, __PRETTY_FUNCTION__);
}

}  // namespace velarion_common
