#pragma once
// The installation's software version and its compatibility rule.

#include <cstdint>
#include <ostream>
#include <string>

namespace velarion {

class Version {
 public:
  constexpr Version(std::uint32_t major, std::uint32_t minor, std::uint32_t patch)
      : major_(major), minor_(minor), patch_(patch) {}

  constexpr std::uint32_t major() const { return major_; }
  constexpr std::uint32_t minor() const { return minor_; }
  constexpr std::uint32_t patch() const { return patch_; }

  // major "." minor "." patch in decimal.
  std::string to_string() const;
  std::wstring to_wstring() const;

  // Whether this version (A) may work with data or peers of `other` (B):
  // same major and minor with A's patch at least B's; A's minor one above
  // B's with A's patch 0; A's major one above B's with A's minor and patch 0.
  // A lower A never takes the second or third way.
  bool is_accessible_from(const Version& other) const;

  friend bool operator==(const Version& a, const Version& b) {
    return a.major_ == b.major_ && a.minor_ == b.minor_ && a.patch_ == b.patch_;
  }
  friend bool operator!=(const Version& a, const Version& b) { return !(a == b); }

 private:
  std::uint32_t major_;
  std::uint32_t minor_;
  std::uint32_t patch_;
};

// The version text in any character type (digits and dots widen one to one,
// so no stream or locale is needed for types such as char16_t).
template <class CharT>
std::basic_string<CharT> std_string_from(const Version& v) {
  const std::string narrow = std::to_string(v.major()) + '.' + std::to_string(v.minor()) + '.' + std::to_string(v.patch());
  return std::basic_string<CharT>(narrow.begin(), narrow.end());
}

// Writes the text as one item: a field width applies to all of it, and a
// stream's locale cannot group the digits.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& operator<<(std::basic_ostream<CharT, Traits>& out, const Version& v) {
  return out << std_string_from<CharT>(v);
}

inline constexpr Version version_current{2, 7, 0};
inline constexpr Version version_unknown{0, 0, 0};

// The text of version_current, made once at program start.
extern const std::string version_current_string;
extern const std::wstring version_current_wstring;

}  // namespace velarion
