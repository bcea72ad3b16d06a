/*
 * Turns sizes, durations and version texts into display pieces; each function works only on its
 * arguments, and only the version split logs, from its exception handler.
 */
#include "common/text/conversions.h"

#include <cmath>
#include <exception>
#include <iomanip>
#include <sstream>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/compare.hpp>
#include <boost/algorithm/string/find_iterator.hpp>
#include <boost/algorithm/string/finder.hpp>
#include <boost/algorithm/string/erase.hpp>
#include <boost/algorithm/string/split.hpp>

#include "logging/log_wrapper.h"

namespace vx_utils_common {

std::string size_to_human(float size, int precision) {
  static const std::vector<std::string> units{"B", "kB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  std::size_t steps = 0;
  // An infinite size would never drop below 1024.
  while (size >= 1024 && std::isfinite(size)) {
    size /= 1024;
    ++steps;
  }
  std::ostringstream number;
  number << std::fixed << std::setprecision(precision) << size;
  std::string text = number.str();
  // Drops an all-zero fraction: with precision 2, 1048576 is 1.00 after two steps and becomes "1",
  // while 1536 gives 1.50 and keeps it.
  if (precision > 0) boost::algorithm::erase_all(text, "." + std::string(static_cast<std::size_t>(precision), '0'));
  // Nine or more steps name no unit in the table, so the text says Unknown.
  return text + ' ' + (steps < units.size() ? units[steps] : std::string("Unknown"));
}

std::string seconds_to_hms(std::uint64_t seconds) {
  const std::uint64_t parts[] = {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
  const char suffixes[] = {'h', 'm', 's'};
  std::string text;
  for (std::size_t i = 0; i < 3; ++i) {
    // Each zero part is skipped, so 3600 gives "1h" and the separator appears only between kept
    // parts.
    if (parts[i] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(parts[i]) + suffixes[i];
  }
  return text;
}

}  // namespace vx_utils_common

namespace velarion_common {

std::uint64_t ceil_division(std::uint64_t a, std::uint64_t b) {
  if (b == 0) return 0;
  // Adds one for a remainder rather than computing (a + b - 1) / b, so an `a` near the 64-bit
  // limit cannot overflow; 7 and 2 give 3 + 1 = 4.
  return a / b + (a % b != 0 ? 1 : 0);
}

std::string round_bracket(const std::string& text) { return "(" + text + ")"; }

int split_full_version(const std::string& full_version, std::string& version, std::string& third,
                       std::string& fourth) {
  try {
    std::vector<std::string> fields;
    boost::algorithm::iter_split(fields, full_version,
                                 boost::algorithm::first_finder(".", boost::algorithm::is_iequal()));
    const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    // A lone field stays alone: "2" gives version "2" with empty third and fourth.
    version = fields.size() >= 2 ? field(0) + "." + field(1) : field(0);
    third = field(2);
    fourth = field(3);
    return 0;
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Error) << __PRETTY_FUNCTION__ << ": " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace velarion_common
