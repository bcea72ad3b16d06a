#pragma once
// The machine's node name and the checks that a text names a host or an
// address. Reentrant; none of them logs or throws.

#include <string>

namespace velarion_common {

// The node name that uname(2) reports.
std::string get_nodename();

}  // namespace velarion_common

namespace vx_utils_common {

// Same as velarion_common::get_nodename.
std::string get_nodename();

// Dot-separated labels of 1 to 63 letters, digits and inner hyphens: the
// whole text matches
// "^([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\-]{0,61}[a-zA-Z0-9])(\.([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\-]{0,61}[a-zA-Z0-9]))*$".
// Safe on texts of any length and on small stacks; a text too long for the
// matcher's backtracking memory (far beyond any real host name) is refused.
bool is_hostname(const std::string& text);

// The whole text is an IPv4 or IPv6 address.
bool is_ip_address(const std::string& text);

}  // namespace vx_utils_common
