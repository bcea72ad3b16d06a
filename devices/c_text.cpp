/*
 * Bounded C-string helpers: every length is capped by the caller's buffer size, and each function
 * returns early on a size below one (scnpr on a size below two).
 */
#include "devices/c_text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <boost/algorithm/string/trim_all.hpp>

namespace velarion_lsscsi {

void my_strcopy(char* dst, const char* src, int n) {
  if (n < 1) return;
  const std::size_t len = strnlen(src, static_cast<std::size_t>(n));
  // When the terminator lies within n bytes it is copied too; otherwise, with n = 4 and "abcdef",
  // dst gets "abc".
  if (len < static_cast<std::size_t>(n)) {
    std::memcpy(dst, src, len + 1);
  } else {
    std::memcpy(dst, src, static_cast<std::size_t>(n - 1));
    dst[n - 1] = '\0';
  }
}

int scnpr(char* buf, int size, const char* format, ...) {
  if (size <= 1) {
    if (size == 1) buf[0] = '\0';
    return 0;
  }
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, static_cast<std::size_t>(size), format, args);
  va_end(args);
  if (n < 0) return 0;
  // vsnprintf returns the would-be length: with size 4 and "hello" it returns 5, and this gives 3,
  // the characters actually in buf.
  return n < size ? n : size - 1;
}

std::string trim_cstring(const char* buf, int max) {
  if (max < 1) return std::string();
  std::string text(buf, strnlen(buf, static_cast<std::size_t>(max)));
  boost::algorithm::trim_all(text);
  return text;
}

int trim_lead_trail(char* buf, int max, bool lead, bool trail) {
  if (max < 1) return 0;
  int len = static_cast<int>(strnlen(buf, static_cast<std::size_t>(max)));
  if (trail) {
    while (len > 0 && std::isspace(static_cast<unsigned char>(buf[len - 1]))) --len;
    // A terminator is written only inside the buffer: when no terminator lay within max bytes and
    // nothing was trimmed, len equals max.
    if (len < max) buf[len] = '\0';
  }
  if (lead) {
    int first = 0;
    while (first < len && std::isspace(static_cast<unsigned char>(buf[first]))) ++first;
    if (first > 0) {
      std::memmove(buf, buf + first, static_cast<std::size_t>(len - first));
      len -= first;
      buf[len] = '\0';
    }
  }
  return len;
}

}  // namespace velarion_lsscsi
