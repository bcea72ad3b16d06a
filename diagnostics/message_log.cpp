#include "diagnostics/message_log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace vx_diagnostics {

namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}

message_sink& current_sink() {
  static message_sink sink;
  return sink;
}

thread_local std::string* captured_lines = nullptr;

const message_filter& environment_filter() {
  static const message_filter filter = filter_from_environment();
  return filter;
}

}  // namespace

void write_message(message_type type, vx_values::text_view message) {
  if (!environment_filter().enabled(type)) return;
  std::string line = vx_values::to_utf8(message);
  line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
  line += '\n';
  if (captured_lines != nullptr) {
    *captured_lines += line;
    return;
  }
  const std::lock_guard<std::mutex> lock(sink_mutex());
  if (current_sink()) {
    current_sink()(type, line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

message_sink set_message_sink(message_sink sink) {
  const std::lock_guard<std::mutex> lock(sink_mutex());
  return std::exchange(current_sink(), std::move(sink));
}

thread_capture::thread_capture(std::string* lines) : previous_(std::exchange(captured_lines, lines)) {}

thread_capture::~thread_capture() { captured_lines = previous_; }

}  // namespace vx_diagnostics
