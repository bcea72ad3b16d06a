/*
 * Builds a warning line when a secret file's mode lets its group or others read it; the path-only
 * form runs stat and passes the mode it finds to the mode form, returning nothing when stat fails.
 */
#include "config/secret_file_mode.h"

#include <sys/stat.h>

#include <cstdio>

namespace velarion {

bool readable_by_group_or_others(mode_t mode) { return (mode & (S_IRGRP | S_IROTH)) != 0; }

std::optional<std::string> secret_file_mode_warning(const std::string& what, const std::string& path,
                                                    mode_t mode) {
  if (!readable_by_group_or_others(mode)) return std::nullopt;
  char octal[8];
  // Keeps only the permission and special bits as four octal digits: a regular file with mode
  // 0100644 prints "0644".
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
  return "Warning: the " + what + " " + path + " has mode " + octal +
         ", which lets others than its owner read it; chmod go-rwx makes it private";
}

std::optional<std::string> secret_file_mode_warning(const std::string& what, const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return secret_file_mode_warning(what, path, status.st_mode);
}

}  // namespace velarion
