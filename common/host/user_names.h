#pragma once
// Who and where a tool runs: the machine's name and the effective user's
// login name.

#include <string>

namespace velarion_common {

// The machine's node name, as get_nodename gives it.
std::string whoami();

}  // namespace velarion_common

namespace vx_utils_common {

// The login name of the effective user; empty, after an Error, when the
// user database has none.
std::string get_loginname();

}  // namespace vx_utils_common
