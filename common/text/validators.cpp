#include "common/text/validators.h"

#include <ctime>
#include <limits>
#include <stdexcept>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include "base/whole_text_pattern.h"
#include "common/text/times.h"

namespace vx_utils_common {

using velarion_common::WholeTextPattern;

bool is_email(const std::string& text) {
  static const WholeTextPattern pattern("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,6}$");
  return pattern.matches(text);
}

bool is_https_url_strict(const std::string& text) {
  static const WholeTextPattern pattern(
      "(https://)?[a-zA-Z0-9@:%._\\-\\+~#?&//=]{2,256}\\.[a-z]{2,6}\\b([-a-zA-Z0-9@%._\\-\\//=]*)");
  // The trailing path part of any match starts within the first 271
  // characters (8 + 256 + 1 + 6), so everything from there on must be path
  // characters. Refusing other texts first keeps the backtracking over the
  // host part from rescanning a long tail once per split.
  static const WholeTextPattern path_characters("[-a-zA-Z0-9@%._\\-\\//=]*");
  constexpr std::size_t longest_head = 271;
  if (text.size() > longest_head && !path_characters.matches(std::string_view(text).substr(longest_head)))
    return false;
  return pattern.matches(text);
}

bool is_https_ip_strict(const std::string& text) {
  static const WholeTextPattern ipv4(
      "https://(([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\.){3}"
      "([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])");
  static const WholeTextPattern ipv6("https://((([0-9a-fA-F]){1,4})\\:){7}([0-9a-fA-F]){1,4}");
  return ipv4.matches(text) || ipv6.matches(text);
}

bool is_base64(const std::string& text) {
  static const WholeTextPattern pattern("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$");
  return pattern.matches(text);
}

bool is_valid_uuid(const std::string& text) {
  try {
    const boost::uuids::uuid id = boost::uuids::string_generator()(text);
    return id.version() != boost::uuids::uuid::version_unknown;
  } catch (...) {
    return false;
  }
}

bool is_time(const std::string& text) {
  std::tm fields{};
  return velarion_common::read_time_fields(text, "%H:%M:%S", fields);
}

namespace {

// The text is the decimal form of the value stoul reads from it; this
// refuses signs, blanks, leading zeros and anything after the digits.
template <typename Char>
bool read_uint(const std::basic_string<Char>& text, unsigned long long& value) {
  static_assert(sizeof(unsigned long) == 8, "stoul must convert 64 bits");
  if (text.empty()) return false;
  try {
    const unsigned long converted = std::stoul(text, nullptr, 10);
    std::basic_string<Char> printed;
    if constexpr (sizeof(Char) == 1)
      printed = std::to_string(converted);
    else
      printed = std::to_wstring(converted);
    if (printed != text) return false;
    value = converted;
    return true;
  } catch (const std::logic_error&) {  // invalid_argument, out_of_range
    return false;
  }
}

}  // namespace

bool is_uint(const std::string& text) {
  unsigned long long ignored = 0;
  return read_uint(text, ignored);
}

bool is_uint(const std::wstring& text) {
  unsigned long long ignored = 0;
  return read_uint(text, ignored);
}

bool string_to_uint(const std::string& text, std::uint32_t& out) {
  unsigned long long value = 0;
  if (!read_uint(text, value)) return false;
  // Larger values would be stored reduced modulo 2^32: refuse them.
  if (value > std::numeric_limits<std::uint32_t>::max()) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace vx_utils_common

namespace velarion_common {

bool is_bucket_name_allowed(const std::string& text) {
  // "[a-z0-9-_]" in ECMAScript holds a literal "-" after the range 0-9; the
  // engine here reads an unescaped one as a broken range, so it is escaped.
  static const WholeTextPattern pattern("^[a-z0-9][a-z0-9\\-_]{2,61}[a-z0-9]$");
  return pattern.matches(text);
}

}  // namespace velarion_common
