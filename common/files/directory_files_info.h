#pragma once
// A record of a directory tree: one JSON line per entry.

#include <ostream>
#include <string>

namespace vx_utils_common {

// Walks the tree under `directory` (not into linked directories; subtrees
// whose permission is denied are skipped) and writes for every entry that
// exists (links followed; a dangling link does not) one line to `stream`:
//   {"permissions":"drwxr-xr-x","owner":"0/0","size":"0",
//    "updated_at":"2024-01-31 12:00:00","file_path":...,"device":...,"type":"3"}
// "size" is the size of a regular file and "0" for anything else,
// "updated_at" is in UTC, "file_path" is the entry's path without its first
// prefix.size() characters, "device" is `device` unchanged and "type" the
// number of the Boost.Filesystem file type. An entry that exists but cannot
// be examined (a link loop) has empty "permissions", "owner" and
// "updated_at" and type 0.
//
// The first failure stops the walk, is logged as an Error and gives: 19 for
// a file-system error (a missing directory, a subtree that vanished), 12 for
// a JSON error, 20 for any other error, a failed write to `stream`
// included. 0 when the whole tree was written.
int save_directory_files_info(const std::string& directory, const std::string& device, const std::string& prefix,
                              std::ostream& stream);

}  // namespace vx_utils_common
