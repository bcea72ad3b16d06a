#pragma once
// The entries of one scandir(3) call with the array that holds them, owned
// and freed together on destruction, whatever way the caller leaves.

#include <dirent.h>

namespace velarion_lsscsi {

class scandir_entries {
 public:
  using selector = int (*)(const struct dirent*);
  using comparator = int (*)(const struct dirent**, const struct dirent**);

  // Scans `dir` with scandir(3): select keeps entries (null keeps all),
  // compare orders them (null leaves the directory's order).
  scandir_entries(const char* dir, selector select, comparator compare);
  ~scandir_entries();
  scandir_entries(const scandir_entries&) = delete;
  scandir_entries& operator=(const scandir_entries&) = delete;

  // The number of entries, or -1 (with errno as scandir left it) when the
  // directory could not be read.
  int count() const { return count_; }
  // Entry k, 0 <= k < count(); valid while the owner lives.
  const struct dirent& operator[](int k) const { return *entries_[k]; }

 private:
  struct dirent** entries_ = nullptr;
  int count_ = -1;
};

}  // namespace velarion_lsscsi
