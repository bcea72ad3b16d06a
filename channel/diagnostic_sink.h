#pragma once
// Where the channel's own diagnostics go: warnings and hints that belong on
// standard error but never in the result document. The channel never writes
// them itself; an exchange is given a sink (standard error by default), so
// that tests and other front ends can collect them.

#include <functional>
#include <string>

namespace vx_channel {

// Receives one line at a time, without its line end.
using diagnostic_sink = std::function<void(const std::string& line)>;

// Writes the line and a line end to standard error.
void write_to_standard_error(const std::string& line);

}  // namespace vx_channel
