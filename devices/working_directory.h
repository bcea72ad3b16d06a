#pragma once
// Keeps the process's working directory of the moment and changes back to
// it on restore() or destruction, so a scan that changes directories leaves
// the caller's relative paths intact. Works also when the directory's path
// is no longer valid (it is held open, not named).

#include "config/file_io.h"

namespace velarion_lsscsi {

class working_directory_guard {
 public:
  working_directory_guard();
  ~working_directory_guard();
  working_directory_guard(const working_directory_guard&) = delete;
  working_directory_guard& operator=(const working_directory_guard&) = delete;

  // Changes back; false, with errno set, when that failed or the directory
  // could not be held at construction.
  bool restore();

 private:
  velarion::file_descriptor fd_;
};

}  // namespace velarion_lsscsi
