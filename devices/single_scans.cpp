#include "devices/single_scans.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "config/file_io.h"
#include "devices/c_text.h"
#include "devices/entry_selection.h"
#include "devices/scan_log.h"

namespace velarion_lsscsi {

namespace {

// The slots' storage; the names of the interface are read-only views of it.
scan_item non_sg_slot;
scan_item aa_first_slot;
scan_item aa_sg_slot;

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

static_assert(offsetof(struct dirent, d_name) == offsetof(struct dirent64, d_name) &&
                  offsetof(struct dirent, d_type) == offsetof(struct dirent64, d_type) &&
                  offsetof(struct dirent, d_reclen) == offsetof(struct dirent64, d_reclen),
              "the kernel's directory records are read as struct dirent");

// What scandir would count with a slot's selection function. A slot takes
// one entry and rejects all after it, so the scan ends at the first kept
// entry. Reads the records straight from the kernel: this runs twice for
// every device, and opendir would add a stat and a buffer each time.
int scan_into_slot(const char* dir_name, int (*select)(const struct dirent*)) {
  const velarion::file_descriptor fd(::open(dir_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return -1;
  alignas(struct dirent64) char records[8192];
  for (;;) {
    const ssize_t n = ::getdents64(fd.get(), records, sizeof records);
    // close(2) sets errno only when it fails, and a directory's does not:
    // the caller reads what the failed read left.
    if (n <= 0) return n == 0 ? 0 : -1;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent*>(records + at);
      if (select(entry) != 0) return 1;
      at += entry->d_reclen;
    }
  }
}

// chdir(2) itself tells whether a path is a directory, which saves a stat
// per change on every device: these errors mean it is none.
bool not_a_directory(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// A cut path would name another directory, so a join that does not fit fails.
bool join(char* out, const char* dir_name, const char* name) {
  if (std::strlen(dir_name) + 1 + std::strlen(name) >= static_cast<std::size_t>(LMAX_PATH)) return false;
  scnpr(out, LMAX_PATH, "%s/%s", dir_name, name);
  return true;
}

}  // namespace

const scan_item& non_sg = non_sg_slot;
const scan_item& aa_first = aa_first_slot;
const scan_item& aa_sg = aa_sg_slot;

int non_sg_dir_scan_select(const struct dirent* s) {
  if (non_sg_slot.ft > 0 || !dir_or_link(s, nullptr, 0)) return 0;
  const int kind = non_sg_kind(s->d_name);
  if (kind == 0) return 0;
  take(non_sg_slot, s, kind);
  return 1;
}

int non_sg_scan(const char* dir_name) {
  non_sg_slot.ft = 0;
  const int n = scan_into_slot(dir_name, non_sg_dir_scan_select);
  if (n < 0) log_to_file(VxLogLvl::Error, std::string(__PRETTY_FUNCTION__) + ": scandir error: " + dir_name);
  return n;
}

int first_dir_scan_select(const struct dirent* s) {
  if (aa_first_slot.ft > 0 || !dir_or_link(s, nullptr, 0)) return 0;
  take(aa_first_slot, s, 2);
  return 1;
}

int scan_for_first(const char* dir_name) {
  aa_first_slot.ft = 0;
  const int n = scan_into_slot(dir_name, first_dir_scan_select);
  if (n < 0) report_error(__PRETTY_FUNCTION__, std::strerror(errno));
  return n;
}

int sg_dir_scan_select(const struct dirent* s) {
  if (aa_sg_slot.ft > 0 || !dir_or_link(s, "scsi_generic", 12)) return 0;
  take(aa_sg_slot, s, 2);
  return 1;
}

int sg_scan(const char* dir_name) {
  aa_sg_slot.ft = 0;
  return scan_into_slot(dir_name, sg_dir_scan_select);
}

bool if_directory_chdir(const char* dir_name, const char* name) {
  char path[LMAX_PATH];
  return join(path, dir_name, name) && ::chdir(path) == 0;
}

bool if_directory_ch2generic(const char* dir_name) {
  char path[LMAX_PATH];
  if (join(path, dir_name, "generic")) {
    if (::chdir(path) == 0) return true;
    if (!not_a_directory(errno)) return false;
  }
  if (sg_scan(dir_name) != 1) return false;
  return join(path, dir_name, aa_sg.name) && ::chdir(path) == 0;
}

}  // namespace velarion_lsscsi
