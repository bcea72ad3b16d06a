/*
 * Bounded copy that reports truncation by a null result, after logging a Warning and terminating
 * the buffer in its last byte.
 */
#include "common/text/bounded_copy.h"

#include <cstring>

#include "logging/log_wrapper.h"

namespace velarion_common {

char* strncpy0(char* dst, const char* src, std::size_t size) {
  if (size == 0 || dst == nullptr || src == nullptr) return nullptr;
  std::strncpy(dst, src, size);
  // The last byte stays nonzero only when `src` held at least `size` characters.
  if (dst[size - 1] == '\0') return dst;
  VxLogWrapper(VxLogLvl::Warning) << __PRETTY_FUNCTION__ << " : destination buffer size : " << size
                                  << " is not enough. Data in destination buffer is truncated." << std::endl;
  dst[size - 1] = '\0';
  return nullptr;
}

}  // namespace velarion_common
