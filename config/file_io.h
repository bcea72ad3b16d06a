#pragma once
// Low-level file output shared by the configuration writer and the log file.

#include <cstddef>

namespace velarion {

// Writes all `size` bytes of `data` to `fd`, retrying after interruptions
// and short writes. False (with errno set) on the first failing write.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace velarion
