#pragma once
// The installation root: the one place that knows where the installation lives.
//
// Every installation path ("keys/...", "etc/...", "log/...", "var/...") is
// built from install_root(), which is "/opt/velarion" unless the environment
// variable VELARION_ROOT is set and not empty. The variable is read on every
// call, so a test may change it between calls.

#include <string>

namespace velarion {

// The root directory, without a trailing slash.
std::string install_root();

// install_root() + "/" + relative; `relative` must not start with "/".
std::string install_path(const std::string& relative);

}  // namespace velarion
