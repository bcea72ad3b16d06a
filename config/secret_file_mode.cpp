#include "config/secret_file_mode.h"

#include <sys/stat.h>

#include <cstdio>

namespace velarion {

std::optional<unsigned> mode_readable_by_others(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if ((status.st_mode & (S_IRGRP | S_IROTH)) == 0) return std::nullopt;
  return static_cast<unsigned>(status.st_mode & 07777);
}

std::string readable_by_others_warning(const std::string& what, const std::string& path, unsigned mode) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", mode);
  return "warning: the " + what + " " + path + " is readable by group or others (mode " + octal + ")";
}

}  // namespace velarion
