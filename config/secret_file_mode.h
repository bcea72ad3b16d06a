#pragma once
// Whether a file that holds a secret (a private key, a password) is private
// to its owner. Callers warn and go on: deployed installations may rely on
// the modes they have, so a loose mode is never a reason to refuse.

#include <sys/types.h>

#include <optional>
#include <string>

namespace velarion {

// True when `mode` lets the file's group or others read it.
bool readable_by_group_or_others(mode_t mode);

// One line for standard error when `mode` lets the group or others read the
// file at `path`: names `what` ("private key"), the path and the mode in
// octal. Nothing when the mode is private. Holds no content of the file.
std::optional<std::string> secret_file_mode_warning(const std::string& what, const std::string& path,
                                                    mode_t mode);

// The same for the file at `path` as stat(2) finds it (links followed);
// nothing when it cannot be examined: loading the file reports that.
std::optional<std::string> secret_file_mode_warning(const std::string& what, const std::string& path);

}  // namespace velarion
