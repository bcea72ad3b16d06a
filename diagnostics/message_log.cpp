/*
 * Sends diagnostic lines to a sink, standard error by default, after checking the type against a
 * filter built from the environment on first use. write converts to UTF-8, cuts at the first NUL
 * and adds a newline, while always bypasses the filter.
 */
#include "diagnostics/message_log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace vx_diagnostics {

namespace {

const message_filter& environment_filter() {
  // The function-local static is initialised once, safely across threads, at the first write.
  static const message_filter filter = filter_from_environment();
  return filter;
}

}  // namespace

void write_to_standard_error(message_type, std::string_view line) {
  static std::mutex one_line_at_a_time;
  const std::lock_guard<std::mutex> lock(one_line_at_a_time);
  // Under the lock, lines of different threads do not interleave; the flush writes each line out
  // at once.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

message_route::message_route() : sink_(write_to_standard_error) {}

message_route::message_route(message_sink sink)
    : sink_(sink ? std::move(sink) : message_sink(write_to_standard_error)) {}

void message_route::write(message_type type, vx_values::text_view message) const {
  if (!environment_filter().enabled(type)) return;
  std::string line = vx_values::to_utf8(message);
  // Cuts at the first NUL: "ab\0cd" writes "ab\n".
  line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
  line += '\n';
  sink_(type, line);
}

void message_route::always(std::string_view line) const {
  std::string whole(line);
  whole += '\n';
  sink_(message_type::warning, whole);
}

const message_route& standard_error() {
  static const message_route route;
  return route;
}

}  // namespace vx_diagnostics
