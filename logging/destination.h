#pragma once
// The base of every log destination: takes the finished text of one
// statement and puts it somewhere. Destinations never throw; their results
// (0 for success) are informative only.

#include <cstdint>
#include <memory>
#include <mutex>

#include "logging/console.h"

namespace VxDestination {

enum DestinationType : std::uint8_t {
  STDOUT_LOGGER = 0,
  STDERR_LOGGER = 1,
  SYSLOG_LOGGER = 2,
  REMOTE_SYSLOG_LOGGER = 3,
  SERVER_LOGGER = 4,
  FILE_LOGGER = 5,
};

class VxLogger {
 public:
  virtual ~VxLogger() = default;
  VxLogger(const VxLogger&) = delete;
  VxLogger& operator=(const VxLogger&) = delete;

  // Both serialise the calls on one object.
  std::int32_t write_log(const vx_unistring_t& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return write_log_impl(text);
  }
  void write_log_finalize() {
    std::lock_guard<std::mutex> lock(mutex_);
    write_log_finalize_impl();
  }
  DestinationType get_type() const { return type_; }

 protected:
  explicit VxLogger(DestinationType type) : type_(type) {}
  virtual std::int32_t write_log_impl(const vx_unistring_t& text) = 0;
  virtual void write_log_finalize_impl() {}

 private:
  std::mutex mutex_;
  const DestinationType type_;
};

using VxLoggerPtr = std::unique_ptr<VxLogger>;

}  // namespace VxDestination
