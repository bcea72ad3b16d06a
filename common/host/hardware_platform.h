#pragma once
// The machine's maker and product, from its firmware tables.

#include <string>

namespace vx_utils_common {

// Appends the "Manufacturer" and "Product" lines of "dmidecode -t system"
// to `output`. False, after Errors with the command and its output, when
// the command fails (dmidecode missing, or no access to the tables).
bool get_hw_platform(std::string& output);

}  // namespace vx_utils_common
