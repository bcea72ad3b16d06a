#pragma once
// Owner, permissions and modification time of a file as the texts of the
// file-info lines. Links are followed.

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace vx_utils_common {

// "<uid>/<gid>" in decimal; empty when the file cannot be examined.
std::string get_file_owner(const std::string& path);

// Ten characters: "d" for a directory, "-" otherwise, then "r", "w", "x" or
// "-" for the owner, group and others; empty when the file cannot be examined.
std::string get_file_permissions(const std::string& path);

// The last modification time in UTC as "%Y-%m-%d %H:%M:%S"; empty when the
// file cannot be examined.
std::string get_file_last_write_time(const std::string& path);

// The same texts from a status already read, for callers that walk many files.
std::string file_owner_text(const struct stat& status);
std::string file_permissions_text(const struct stat& status);
std::string utc_time_text(std::time_t time);

}  // namespace vx_utils_common
