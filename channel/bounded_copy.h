#pragma once
// A bounded copy of a NUL-terminated text into a fixed buffer, in the manner
// of the installation's strncpy0: at most size - 1 characters are copied and
// the result is always NUL-terminated (nothing happens when size is 0).

#include <cstddef>
#include <cstring>

namespace vx_channel {

inline char* copy_bounded(char* destination, std::size_t size, const char* source) {
  if (size == 0) return destination;
  const std::size_t length = ::strnlen(source, size - 1);
  std::memcpy(destination, source, length);
  destination[length] = '\0';
  return destination;
}

}  // namespace vx_channel
