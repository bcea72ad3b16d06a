#pragma once
// Free space of a file system, as available to unprivileged users.
// Failures are reported on standard error (perror), not to the log.

#include <cstdint>
#include <string>

namespace vx_utils_common {

// Whether the file system holding `path` has at least `bytes` available.
// False when it cannot be examined.
bool check_free_space(const std::string& path, std::uint64_t bytes);

// Whether the file system holding `path` has room for the size of `file`.
// False when either cannot be examined.
bool check_free_space(const std::string& path, const std::string& file);

}  // namespace vx_utils_common
