/*
 * Builds the level table from a name list and a parallel value list, and provides look-ups over
 * it: name to value, value to name, and iteration over the table's values in ascending order.
 * get_mask and to_mask map single levels and ordinals to the cumulative masks.
 */
#include "logging/log_level.h"

#include <array>
#include <sstream>

namespace {

const char* const kLevelNames =
    "Error, Warning, Info, Debug, Debug1, Debug2, Debug3, Debug4, FuncBase, FuncDetail, FuncCycle, FuncAny, "
    "Measure, SqlReq, ErrorMask, WarningMask, InfoMask, DebugMask, Debug1Mask, Debug2Mask, Debug3Mask, "
    "Debug4Mask, FuncAll";

// The n-th value goes with the n-th name of kLevelNames; the first 14 are the Level enumerators,
// the rest the MaskLevel ones.
constexpr std::array<std::uint32_t, 23> kLevelValues{
    0x1,   0x2,   0x4,   0x8,     0x10,    0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800,
    0x10000, 0x20000, 0x1, 0x3, 0x7, 0xf, 0x1f, 0x3f, 0x7f, 0xff, 0xf00};

constexpr std::array<std::uint32_t, 9> kMaskSequence{0x1, 0x3, 0x7, 0xf, 0x1f, 0x3f, 0x7f, 0xff, 0xf00};

}  // namespace

std::map<std::uint32_t, std::string> VxLogLvl::build_levels_table() {
  std::map<std::uint32_t, std::string> table;
  std::istringstream words(kLevelNames);
  std::string word;
  for (std::size_t n = 0; n < kLevelValues.size() && words >> word; ++n) {
    std::string name;
    for (char c : word) {
      // Strips the trailing comma that the whitespace split leaves on each word.
      if (c != ',') name += c;
    }
    table.emplace(kLevelValues[n], name);  // keeps the first name of a value
  }
  return table;
}

namespace {

bool is_single_level(std::uint32_t value) {
  // 14 is the count of Level enumerators, which lead kLevelValues.
  for (std::size_t n = 0; n < 14; ++n) {
    if (kLevelValues[n] == value) return true;
  }
  return false;
}

}  // namespace

VxLogLvl::Iterator& VxLogLvl::Iterator::operator++() {
  const auto& table = log_levels_info_;
  const auto here = table.find(value_);
  if (here == table.end()) return *this;
  const auto next = std::next(here);
  // Stepping from the largest value gives largest + 1, which equals end().
  value_ = next == table.end() ? here->first + 1 : next->first;
  return *this;
}

VxLogLvl::Iterator VxLogLvl::begin() const {
  return Iterator(log_levels_info_.empty() ? 0 : log_levels_info_.begin()->first);
}

VxLogLvl::Iterator VxLogLvl::end() const {
  return Iterator(log_levels_info_.empty() ? 1 : log_levels_info_.rbegin()->first + 1);
}

VxLogLvl::Iterator VxLogLvl::find(std::uint32_t value) const {
  return log_levels_info_.count(value) != 0 ? Iterator(value) : end();
}

std::string VxLogLvl::to_string(Level level) {
  const auto found = log_levels_info_.find(level);
  return found == log_levels_info_.end() ? "Unknown" : found->second;
}

template <typename T>
bool VxLogLvl::from_string(const std::string& text, T& out) {
  for (const auto& entry : log_levels_info_) {
    if (entry.second == text) {
      out = static_cast<T>(entry.first);
      return true;
    }
  }
  return false;
}

template bool VxLogLvl::from_string<VxLogLvl::Level>(const std::string&, VxLogLvl::Level&);

VxLogLvl::MaskLevel VxLogLvl::get_mask(Level level) {
  // Worked: Info 0x4 shares no bit with 0x1 or 0x3 and first meets 0x7, giving InfoMask; FuncBase
  // 0x100 gives FuncAll; Measure 0x10000 meets no mask and comes back unchanged.
  if (!is_single_level(level)) return static_cast<MaskLevel>(level);
  for (auto mask : kMaskSequence) {
    if ((mask & level) != 0) return static_cast<MaskLevel>(mask);
  }
  return static_cast<MaskLevel>(level);
}

VxLogLvl::MaskLevel VxLogLvl::to_mask(std::uint64_t ordinal) {
  if (ordinal == 0 || ordinal > kMaskSequence.size()) return static_cast<MaskLevel>(0);
  return static_cast<MaskLevel>(kMaskSequence[ordinal - 1]);
}
