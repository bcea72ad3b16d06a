#pragma once
// Packing files into a gzip-compressed tar archive or an ISO image with the
// system's tar and genisoimage. Every name reaches the tools as exactly the
// file it names: quoted for the shell, kept from being read as an option,
// and escaped for the tools' own syntax (tar's --transform expression,
// genisoimage's graft points).

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vx_utils_common {

// Directory -> the files (full paths) taken from under it; each file is
// stored under its path relative to its directory.
using archive_file_map = std::map<std::string, std::vector<std::string>>;

// Creates `archive_path` + ".gz" with /bin/tar -czf; ".gz" is appended to
// `archive_path` once tar is found. 0 on success; 12, after Errors naming
// the command and its output, when tar is missing or fails.
int make_tar_archive_from_files(const archive_file_map& files, std::string& archive_path);

// Creates the ISO image `image_path` (Rock Ridge and Joliet) with
// genisoimage; `uid` and `gid`, unless (uid_t)-1 / (gid_t)-1, become the
// owner of every file in it. 0 on success; 12, after Errors, when
// genisoimage is missing or fails.
int make_isoimage_from_files(const archive_file_map& files, const std::string& image_path, uid_t uid, gid_t gid);

}  // namespace vx_utils_common
