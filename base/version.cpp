/*
 * Formats versions through the header's std_string_from template and decides whether two versions
 * are compatible.
 */
#include "base/version.h"

namespace velarion {

std::string Version::to_string() const { return std_string_from<char>(*this); }

std::wstring Version::to_wstring() const { return std_string_from<wchar_t>(*this); }

bool Version::is_accessible_from(const Version& other) const {
  if (major_ == other.major_ && minor_ == other.minor_) return patch_ >= other.patch_;
  // One step up, never a wrap-around: 0 is not one above 4294967295.
  if (major_ == other.major_ && minor_ > other.minor_ && minor_ - other.minor_ == 1) return patch_ == 0;
  // For example, 3.0.0 accepts 2.9.4 but 3.1.0 does not, since the minor must be 0; the
  // subtraction runs only once major_ is known to be greater.
  if (major_ > other.major_ && major_ - other.major_ == 1) return minor_ == 0 && patch_ == 0;
  return false;
}

const std::string version_current_string = version_current.to_string();
const std::wstring version_current_wstring = version_current.to_wstring();

}  // namespace velarion
