#pragma once
// Sizes of files, links and block devices, and sparse-file detection.
// These report to standard error, not to the log: they serve tools that
// run on a console.

#include <cstdint>
#include <string>

namespace vx_utils_common {

// The size of a regular file, or of a block device (BLKGETSIZE64). 0, with
// a message on standard error, when the file cannot be opened or examined
// or is of another type. Opening never blocks (a FIFO gives the wrong-type
// message instead of waiting for a writer).
std::uint64_t get_file_size(const std::string& path);

// The length of a symbolic link's target text; 0, with a message on
// standard error, for anything that is not a link.
std::uint64_t get_symlink_size(const std::string& path);

// Whether fewer bytes are allocated to `path` (512 times its block count)
// than its size. False, with the system's text in `error`, when it cannot
// be examined; `sparse` is set only on success.
bool is_sparse_file(const std::string& path, bool& sparse, std::string& error);

}  // namespace vx_utils_common
