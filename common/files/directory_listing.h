#pragma once
// Browse lists of a directory for the management console: the directory
// itself, ".." unless it is "/", then its entries in the order of their
// paths, directories with a trailing "/". Nothing is thrown; errors are
// logged as Warnings and the list keeps what could be read.

#include <cstddef>
#include <string>
#include <vector>

#include "records/serialized_path.h"

namespace velarion_common {

// The directory shown is `path` when it is a directory (links followed), its
// parent when it is a regular file ("." for a bare relative name), "/"
// otherwise. Each function appends to
// `out` and returns out.size() afterwards.

// Subdirectories only (links to directories included).
std::size_t ls_dirs(std::string path, std::vector<serialized_path>& out);

// Every entry; directories as "name/", the rest as "name". Neither the
// directory's own record nor ".." is appended when it cannot be read.
std::size_t ls_dirs_and_files(std::string path, std::vector<serialized_path>& out);

// Subdirectories and block devices, by their own status (links are neither).
// The directory shown is `path` when it is a directory, its parent when it
// is a regular file or a block device, "/dev" otherwise.
std::size_t ls_block_devices(std::string path, std::vector<serialized_path>& out);

}  // namespace velarion_common
