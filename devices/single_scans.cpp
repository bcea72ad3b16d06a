#include "devices/single_scans.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "devices/c_text.h"
#include "devices/entry_selection.h"
#include "devices/scan_log.h"

namespace velarion_lsscsi {

scan_item non_sg;
scan_item aa_first;
scan_item aa_sg;

namespace {

void take(scan_item& slot, const struct dirent* s, int ft) {
  my_strcopy(slot.name, s->d_name, LMAX_NAME);
  slot.ft = ft;
  slot.d_type = s->d_type;
}

int non_sg_kind(const char* name) {
  if (std::strncmp(name, "scsi_changer", 12) == 0) return 2;
  if (std::strncmp(name, "block", 5) == 0) return 1;
  if (std::strcmp(name, "tape") == 0) return 2;
  const std::size_t len = std::strlen(name);
  if (std::strncmp(name, "scsi_tape:st", 12) == 0 && len > 12 && name[len - 1] >= '0' && name[len - 1] <= '9') {
    return 2;
  }
  if (std::strncmp(name, "onstream_tape:os", 16) == 0) return 2;
  return 0;
}

// scandir with a selection function whose result lives in a slot; the
// entries themselves are not needed.
int scan_into_slot(const char* dir_name, int (*select)(const struct dirent*)) {
  struct dirent** names = nullptr;
  const int n = scandir(dir_name, &names, select, nullptr);
  if (n < 0) return -1;
  for (int k = 0; k < n; ++k) std::free(names[k]);
  std::free(names);
  return n;
}

bool is_directory(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A cut path would name another directory, so a join that does not fit fails.
bool join(char* out, const char* dir_name, const char* name) {
  if (std::strlen(dir_name) + 1 + std::strlen(name) >= static_cast<std::size_t>(LMAX_PATH)) return false;
  scnpr(out, LMAX_PATH, "%s/%s", dir_name, name);
  return true;
}

}  // namespace

int non_sg_dir_scan_select(const struct dirent* s) {
  if (non_sg.ft > 0 || !dir_or_link(s, nullptr, 0)) return 0;
  const int kind = non_sg_kind(s->d_name);
  if (kind == 0) return 0;
  take(non_sg, s, kind);
  return 1;
}

int non_sg_scan(const char* dir_name) {
  non_sg.ft = 0;
  const int n = scan_into_slot(dir_name, non_sg_dir_scan_select);
  if (n < 0) log_to_file(VxLogLvl::Error, std::string(__PRETTY_FUNCTION__) + ": scandir error: " + dir_name);
  return n;
}

int first_dir_scan_select(const struct dirent* s) {
  if (aa_first.ft > 0 || !dir_or_link(s, nullptr, 0)) return 0;
  take(aa_first, s, 2);
  return 1;
}

int scan_for_first(const char* dir_name) {
  aa_first.ft = 0;
  const int n = scan_into_slot(dir_name, first_dir_scan_select);
  if (n < 0) {
    const std::string text = std::strerror(errno);
    log_to_stderr(VxLogLvl::Error, " error: " + text);
    log_to_file(VxLogLvl::Error, std::string(__PRETTY_FUNCTION__) + ": error: " + text);
  }
  return n;
}

int sg_dir_scan_select(const struct dirent* s) {
  if (aa_sg.ft > 0 || !dir_or_link(s, "scsi_generic", 12)) return 0;
  take(aa_sg, s, 2);
  return 1;
}

int sg_scan(const char* dir_name) {
  aa_sg.ft = 0;
  return scan_into_slot(dir_name, sg_dir_scan_select);
}

bool if_directory_chdir(const char* dir_name, const char* name) {
  char path[LMAX_PATH];
  if (!join(path, dir_name, name)) return false;
  return is_directory(path) && ::chdir(path) == 0;
}

bool if_directory_ch2generic(const char* dir_name) {
  char path[LMAX_PATH];
  if (join(path, dir_name, "generic") && is_directory(path)) return ::chdir(path) == 0;
  if (sg_scan(dir_name) != 1) return false;
  if (!join(path, dir_name, aa_sg.name)) return false;
  return is_directory(path) && ::chdir(path) == 0;
}

}  // namespace velarion_lsscsi
