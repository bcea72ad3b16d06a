/*
 * Reads the numbers in NVMe sysfs names with sscanf. Each conversion has a width of ten, so a
 * longer run of digits stops after ten characters.
 */
#include "devices/nvme_names.h"

#include <cstdio>
#include <cstring>

namespace velarion_lsscsi {

namespace {

bool unsigned_at(const char* text, unsigned* value) { return std::sscanf(text, "%10u", value) == 1; }

}  // namespace

bool nvme_controller_number(const char* name, int* number) { return std::sscanf(name, "nvme%10d", number) == 1; }

bool nvme_namespace_id(const char* name, unsigned* nsid) {
  const char* n = std::strrchr(name, 'n');
  return n != nullptr && n[1] != 'v' && unsigned_at(n + 1, nsid);
}

bool looks_like_nvme_namespace(const char* name) {
  int controller = 0;
  if (!nvme_controller_number(name, &controller)) return false;
  // The search starts past the "n" of "nvme" itself. For nvme0c0n1 it finds the "n" before "1",
  // and for nvme0n1nv it finds the one before "1" too, which nvme_namespace_id would reject.
  const char* n = std::strchr(name + 4, 'n');
  unsigned nsid = 0;
  return n != nullptr && unsigned_at(n + 1, &nsid);
}

}  // namespace velarion_lsscsi
