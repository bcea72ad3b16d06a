#pragma once
// White-space trimming shared by colour rendering and the configuration.

#include <string>

namespace vx_logging_detail {

// Removes white space at both ends and replaces every inner run of white
// space by its first character.
std::string trim_all(const std::string& text);

}  // namespace vx_logging_detail
