/*
 * Turns the owner, permission bits and modification time of a file into display texts. The get_
 * functions read the status with stat or Boost and hand it to the matching *_text formatter,
 * returning empty text when the file cannot be examined.
 */
#include "common/files/file_info.h"

#include <cstdio>

#include <boost/filesystem/operations.hpp>

namespace vx_utils_common {

std::string file_owner_text(const struct stat& status) {
  return std::to_string(status.st_uid) + "/" + std::to_string(status.st_gid);
}

std::string file_permissions_text(const struct stat& status) {
  static constexpr mode_t kBits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  static constexpr char kLetters[] = "rwxrwxrwx";
  // Position 0 holds the type and 1 to 9 follow the order of kBits. For example, a directory with
  // mode 0755 gives "drwxr-xr-x".
  std::string text(10, '-');
  if (S_ISDIR(status.st_mode)) text[0] = 'd';
  for (int i = 0; i < 9; ++i) {
    if ((status.st_mode & kBits[i]) != 0) text[i + 1] = kLetters[i];
  }
  return text;
}

std::string utc_time_text(std::time_t time) {
  struct tm broken_down {};
  // gmtime_r fails when the year does not fit in struct tm; the result is then empty.
  if (::gmtime_r(&time, &broken_down) == nullptr) return {};
  char text[64];
  // strftime returns 0 when the text does not fit. A four-digit year needs 19 characters, well
  // under 64.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &broken_down);
  return std::string(text, length);
}

std::string get_file_owner(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return file_owner_text(status);
}

std::string get_file_permissions(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return file_permissions_text(status);
}

std::string get_file_last_write_time(const std::string& path) {
  boost::system::error_code error;
  const std::time_t time = boost::filesystem::last_write_time(path, error);
  if (error) return {};
  return utc_time_text(time);
}

}  // namespace vx_utils_common
