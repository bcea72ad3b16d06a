#pragma once
// Whether a user belongs to a group, by the system's user and group databases.

#include <string>

namespace vx_utils_common {

// True when `group` is the user's primary group or one of its supplementary
// groups. False, with an Error logged, when the user or the group does not
// exist or the user's groups cannot be read.
bool user_exists_in_group(const std::string& user, const std::string& group);

}  // namespace vx_utils_common
