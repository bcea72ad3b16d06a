#pragma once
// The bytes of a scenario's "raw_body_file", read whole for a payload body.

#include <cstddef>
#include <string>

namespace vx_peer {

// The most that a payload header (8 hexadecimal characters) can announce:
// 4 GiB - 1, beyond every size a client accepts (1 GiB for vx_command).
inline constexpr std::size_t largest_body_file = 0xFFFFFFFF;

// The content of the regular file at `path`, read into one string without a
// second copy. Throws std::runtime_error naming the file when it cannot be
// opened or read, is not a regular file (a device or a FIFO could be read
// for ever) or is larger than largest_body_file.
std::string read_body_file(const std::string& path);

}  // namespace vx_peer
