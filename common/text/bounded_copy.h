#pragma once
// A copy of a NUL-terminated text into a fixed buffer that always ends with
// a terminator. Reentrant.

#include <cstddef>

namespace velarion_common {

// Copies `src` into `dst` as strncpy does with at most `size` bytes (the
// rest of the buffer is filled with terminators). Returns `dst` when the
// whole text fitted. When it did not, logs a Warning, terminates the buffer
// in its last byte (so `dst` holds the first size - 1 bytes) and returns
// null. With `size` 0, or a null `dst` or `src`, nothing is copied and the
// result is null. Callers test the result for null to learn of truncation.
char* strncpy0(char* dst, const char* src, std::size_t size);

}  // namespace velarion_common
