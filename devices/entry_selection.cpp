/*
 * Provides scandir(3) callbacks for the sysfs walks. The select functions filter entries by their
 * names. The sort functions parse names into addr_hctl tuples (parse_colon_list, or the NVMe name
 * helpers) and order them with cmp_hctl. Names that cannot be parsed are reported through
 * scan_log.h and pushed to an end of the order.
 */
#include "devices/entry_selection.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

#include "devices/hctl.h"
#include "devices/nvme_names.h"
#include "devices/scan_log.h"

namespace velarion_lsscsi {

namespace {

// std::quoted wraps the name in double quotes and escapes inner quotes and backslashes, so odd
// names stay readable in the log.
std::string quoted(const char* name) {
  std::ostringstream out;
  out << std::quoted(name);
  return out.str();
}

// The tuple of a controller entry; false after logging when it is unreadable.
enum class nvme_name_state { ok, parse_failed, sscanf_failed };

// A name with ":" is read as H:C:T:L. Any other name is read as a controller name with only c
// filled. Example: "nvme3", if nvme_controller_number reads 3, gives (NVME_HOST_NUM, 3, 0, 0).
nvme_name_state nvme_host_tuple(const char* name, addr_hctl* tuple) {
  if (std::strchr(name, ':') != nullptr) {
    return parse_colon_list(name, tuple) ? nvme_name_state::ok : nvme_name_state::parse_failed;
  }
  tuple->h = NVME_HOST_NUM;
  tuple->t = 0;
  tuple->l = 0;
  return nvme_controller_number(name, &tuple->c) ? nvme_name_state::ok : nvme_name_state::sscanf_failed;
}

}  // namespace

int sdev_dir_scan_select(const struct dirent* s) {
  const char* name = s->d_name;
  // These are substring tests anywhere in the name, not prefix tests.
  if (std::strstr(name, "mt") != nullptr || std::strstr(name, "ot") != nullptr ||
      std::strstr(name, "gen") != nullptr) {
    return 0;
  }
  if (std::strncmp(name, "host", 4) == 0 || std::strncmp(name, "target", 6) == 0) return 0;
  // Only names containing ":" remain, which are the shape parse_colon_list expects in the sort.
  return std::strchr(name, ':') != nullptr ? 1 : 0;
}

int sdev_scandir_sort(const struct dirent** a, const struct dirent** b) {
  const char* lname = (*a)->d_name;
  const char* rname = (*b)->d_name;
  addr_hctl left;
  addr_hctl right;
  // The log file's text has no blank after the colon, unlike the console's.
  if (!parse_colon_list(lname, &left)) {
    const std::string name = lname ? lname : "<null>";
    // report takes the console text first and the log-file text second.
    report(__PRETTY_FUNCTION__, " error: left parse failed: " + name, ": error: left parse failed:" + name);
    return -1;
  }
  if (!parse_colon_list(rname, &right)) {
    const std::string name = rname ? rname : "<null>";
    report(__PRETTY_FUNCTION__, " error: right parse failed: " + name, ": error: right parse failed:" + name);
    return 1;
  }
  return cmp_hctl(&left, &right);
}

int ndev_dir_scan_select(const struct dirent* s) {
  int number = 0;
  return nvme_controller_number(s->d_name, &number) ? 1 : 0;
}

int nhost_scandir_sort(const struct dirent** a, const struct dirent** b) {
  const char* lname = (*a)->d_name;
  const char* rname = (*b)->d_name;
  addr_hctl left;
  addr_hctl right;
  // Every failure on the left name returns -1; the right name is handled on its own below.
  switch (nvme_host_tuple(lname, &left)) {
    case nvme_name_state::parse_failed:
      report_error(__PRETTY_FUNCTION__, "left parse failed: " + quoted(lname));
      return -1;
    case nvme_name_state::sscanf_failed:
      report_error(__PRETTY_FUNCTION__, "left sscanf failed: " + quoted(lname));
      return -1;
    case nvme_name_state::ok:
      break;
  }
  switch (nvme_host_tuple(rname, &right)) {
    case nvme_name_state::parse_failed:
      report_error(__PRETTY_FUNCTION__, "right parse failed: " + quoted(rname));
      return 1;
    case nvme_name_state::sscanf_failed:
      report_error(__PRETTY_FUNCTION__, "right sscanf failed: " + quoted(rname));
      return -1;
    case nvme_name_state::ok:
      break;
  }
  // Both names parsed: plain tuple order, so nvme2 sorts before nvme10.
  return cmp_hctl(&left, &right);
}

// Lets through what looks_like_nvme_namespace accepts, which nvme_ns_scandir_sort then orders.
int ndev_dir_scan_select2(const struct dirent* s) { return looks_like_nvme_namespace(s->d_name) ? 1 : 0; }

int nvme_ns_scandir_sort(const struct dirent** a, const struct dirent** b) {
  unsigned left = 0;
  unsigned right = 0;
  const bool left_ok = nvme_namespace_id((*a)->d_name, &left);
  const bool right_ok = nvme_namespace_id((*b)->d_name, &right);
  // Names without a namespace id go last, where the step reports them.
  if (left_ok != right_ok) return left_ok ? -1 : 1;
  // Numeric comparison: nvme0n2 sorts before nvme0n10, which strcmp alone would reverse.
  if (left_ok && left != right) return left < right ? -1 : 1;
  // Equal ids, or two unreadable names, fall back to strcmp so the order stays deterministic.
  return std::strcmp((*a)->d_name, (*b)->d_name);
}

// Entries whose d_type is neither DT_DIR nor DT_LNK are rejected, including DT_UNKNOWN from file
// systems that do not fill d_type.
bool dir_or_link(const struct dirent* s, const char* prefix, int max) {
  if (s->d_type == DT_DIR) {
    if (std::strcmp(s->d_name, ".") == 0 || std::strcmp(s->d_name, "..") == 0) return false;
  } else if (s->d_type != DT_LNK) {
    return false;
  }
  if (prefix == nullptr || max < 1) return true;
  // Only the first strnlen(prefix, max) characters are compared: with prefix "nvme" and max 2, any
  // name starting "nv" matches.
  return std::strncmp(s->d_name, prefix, strnlen(prefix, static_cast<std::size_t>(max))) == 0;
}

}  // namespace velarion_lsscsi
