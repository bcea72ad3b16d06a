#pragma once
// The installation root: the one place that knows where the installation lives.
//
// Every installation path ("keys/...", "etc/...", "log/...", "var/...") is
// built from install_root(), which is "/opt/velarion" unless the environment
// variable VELARION_ROOT is set and not empty. The variable is read on every
// call, so a test may change it between calls.

#include <string>

namespace velarion {

// The environment variable that names another root.
inline constexpr char install_root_variable[] = "VELARION_ROOT";

// The root directory, without a trailing slash.
std::string install_root();

// install_root() + "/" + relative; `relative` must not start with "/".
std::string install_path(const std::string& relative);

// Whether install_root() is the default root, the variable being unset or empty.
bool install_root_is_default();

// Whether an installation exists on this host: install_root() is a directory
// (through symbolic links), or its state cannot be told (a parent directory
// that may not be searched, say). False when nothing is there, when a
// component of the path is no directory, or when the root is another kind of
// file. A host that is no installation lacks every installation file, and
// programs say nothing about it.
bool install_root_exists();

}  // namespace velarion
