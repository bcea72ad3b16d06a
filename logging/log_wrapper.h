#pragma once
// One log statement as code writes it:
//
//   VxLogWrapper(VxLogLvl::Error) << "cannot open " << path << std::endl;
//
// The first statement of the process reads the logging configuration. A
// statement whose level is below the threshold (or that starts while
// destinations are being reassigned) creates nothing and formats nothing.

#include <optional>
#include <utility>

#include "logging/log_stream.h"

class VxLogWrapper {
 public:
  // Further arguments go to VxLogStream unchanged: one owned destination,
  // optionally preceded by a destination strategy.
  template <typename... Args>
  explicit VxLogWrapper(VxLogLvl::Level level, Args&&... args) {
    if (VxLogStream::read_config_.load(std::memory_order_acquire)) readConfig();
    if (checkLevel(level)) stream_.emplace(level, std::forward<Args>(args)...);
  }
  VxLogWrapper(const VxLogWrapper&) = delete;
  VxLogWrapper& operator=(const VxLogWrapper&) = delete;

  template <typename T>
  VxLogWrapper& operator<<(const T& value) {
    if (stream_) *stream_ << value;
    return *this;
  }
  VxLogWrapper& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (stream_) *stream_ << manipulator;
    return *this;
  }
  VxLogWrapper& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    if (stream_) *stream_ << manipulator;
    return *this;
  }

  bool checkLevel(VxLogLvl::Level level) const {
    return (level & VxLogStream::global_log_level_.load(std::memory_order_relaxed)) != 0 &&
           VxLogStream::m_logging_enabled.load(std::memory_order_relaxed);
  }

  // Reads the configuration once per process; without a usable file it
  // writes the defaults (Info, 1 MB, 10 rotations).
  static void readConfig();

 private:
  std::optional<VxLogStream> stream_;
};
