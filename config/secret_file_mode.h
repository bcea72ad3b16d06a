#pragma once
// Secret files (private keys, password files) that group or others can read.
// They are used all the same, since deployed installations may rely on their
// modes, but the user is told, as careful tools do.

#include <optional>
#include <string>

namespace velarion {

// The permission bits of the regular file open at `fd` when its group or
// others may read it; nothing otherwise (pipes, terminals and other special
// files included, and when fstat fails).
std::optional<unsigned> mode_readable_by_others(int fd);

// One line for standard error: `what` names the kind of file ("private key",
// "password file"), for example
//   warning: the password file /x/pw is readable by group or others (mode 0644)
std::string readable_by_others_warning(const std::string& what, const std::string& path, unsigned mode);

}  // namespace velarion
