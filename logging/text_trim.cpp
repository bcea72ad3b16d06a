/*
 * Trims the six C white-space characters at both ends, then copies the rest, skipping each
 * white-space character that follows another.
 */
#include "logging/text_trim.h"

namespace vx_logging_detail {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string trim_all(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_space(text[begin])) ++begin;
  while (end > begin && is_space(text[end - 1])) --end;
  std::string out;
  out.reserve(end - begin);
  for (std::size_t n = begin; n < end; ++n) {
    // For example "a \t b" becomes "a b": the tab follows the blank and the last blank follows the
    // tab.
    if (is_space(text[n]) && n > begin && is_space(text[n - 1])) continue;
    out.push_back(text[n]);
  }
  return out;
}

}  // namespace vx_logging_detail
