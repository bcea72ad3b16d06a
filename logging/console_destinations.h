#pragma once
// Standard output and standard error destinations: the text as it is,
// without an added line end or flush.

#include "logging/destination.h"

namespace VxDestination {

class StdoutLogger : public VxLogger {
 public:
  StdoutLogger() : VxLogger(STDOUT_LOGGER) {}

 protected:
  std::int32_t write_log_impl(const vx_unistring_t& text) override;
};

class StderrLogger : public VxLogger {
 public:
  StderrLogger() : VxLogger(STDERR_LOGGER) {}

 protected:
  std::int32_t write_log_impl(const vx_unistring_t& text) override;
};

}  // namespace VxDestination
