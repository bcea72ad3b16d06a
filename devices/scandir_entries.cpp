/*
 * Owns one scandir(3) result and frees each entry, then the array.
 */
#include "devices/scandir_entries.h"

#include <cerrno>
#include <cstdlib>

namespace velarion_lsscsi {

scandir_entries::scandir_entries(const char* dir, selector select, comparator compare)
    : count_(::scandir(dir, &entries_, select, compare)) {}

scandir_entries::~scandir_entries() {
  // errno is saved and restored, so a caller can still read scandir's error after the owner is
  // gone.
  const int error = errno;
  for (int k = 0; k < count_; ++k) std::free(entries_[k]);
  std::free(entries_);
  errno = error;
}

}  // namespace velarion_lsscsi
