/*
 * Builds one vx_lsscsi record per device by walking sysfs. collect holds the caller's working
 * directory, rebuilds the device-node list, runs the SCSI pass and then the NVMe pass, and changes
 * back. The SCSI pass reads the SCSI devices directory through sdev_scandir_sort. For each entry
 * it fills a record from the entry's attributes, its upper-level node, its generic node and its LU
 * name, and it stops at the first entry that fails. Several steps change the working directory or
 * rely on the single_scans slots. devices returns filtered copies with each LU name rewritten in
 * the requested form.
 */
#include "devices/scsi_collector.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "devices/attribute.h"
#include "devices/c_text.h"
#include "devices/dev_nodes.h"
#include "devices/entry_selection.h"
#include "devices/lsscsi_types.h"
#include "devices/lu_name.h"
#include "devices/scan_log.h"
#include "devices/scan_roots.h"
#include "devices/scandir_entries.h"
#include "devices/single_scans.h"
#include "devices/working_directory.h"

namespace velarion_lsscsi {

namespace {

std::string attribute_or_dash(const std::string& dir, const char* name) {
  char value[LMAX_NAME];
  return get_value(dir.c_str(), name, value, LMAX_NAME) ? trim_cstring(value, LMAX_NAME) : std::string("-");
}

std::string device_type_of(const std::string& dir) {
  char value[LMAX_NAME];
  if (!get_value(dir.c_str(), "type", value, LMAX_NAME)) return "?";
  int type = 0;
  if (std::sscanf(value, "%10d", &type) != 1) return "??";
  if (type < 0 || type > 31) return "???";
  return short_device_type(type);
}

// The node of the upper-level device (disk, tape, changer) of the logical
// unit in `dir`, or "-".
std::string upper_level_node(const std::string& dir) {
  // A result other than exactly one entry means no upper-level device. That covers none found, or
  // -1 when the directory cannot be read.
  if (non_sg_scan(dir.c_str()) != 1) return "-";
  // A copy: the slot is the scanner's and valid only until the next scan.
  const scan_item upper = non_sg;
  // ft 1 marks the "block" entry, whose node is looked up among block devices. The tape and
  // changer kinds are looked up as character devices.
  const bool block = upper.ft == 1;
  std::string parent;
  std::string child;
  // A real directory entry holds the device one level down, taken as its first subdirectory or
  // link. Any other entry names the device directly.
  if (upper.d_type == DT_DIR) {
    parent = dir + "/" + upper.name;
    if (scan_for_first(parent.c_str()) != 1) return "-";
    child = aa_first.name;
  } else {
    parent = dir;
    child = upper.name;
  }
  std::string where = parent;
  // Changing into the entry resolves sysfs links, so getcwd returns the real device directory. If
  // the change fails, the unresolved parent path is used.
  if (if_directory_chdir(parent.c_str(), child.c_str())) {
    char cwd[LMAX_PATH];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return "-";
    where = cwd;
  }
  char node[LMAX_NODE_OUT];
  get_dev_node(where.c_str(), node, block ? BLK_DEV : CHR_DEV);
  return node;
}

std::string lun_in_form(std::string lun, const std::string& model, std::uint32_t form) {
  // Example: "naa.5000c500" becomes "5000c500" in both prefix-dropping forms. The name "t10.ATA
  // ModelX SN123" with model "ModelX" first loses "t10.". The model then sits at 4, so start = 4 +
  // 6 + 1 = 11, and "SN123" remains.
  if (form != LUN_WITHOUT_PREFIX && form != LUN_SERIAL_PART) return lun;
  const std::size_t dot = lun.find('.');
  if (dot != std::string::npos) lun.erase(0, dot + 1);
  // Every text contains the empty model; cutting there would eat a character.
  if (form == LUN_SERIAL_PART && !model.empty()) {
    const std::size_t at = lun.find(model);
    if (at != std::string::npos) {
      // The +1 skips the single separator after the model. When the model ends the name, start
      // reaches the size and the result is empty.
      const std::size_t start = at + model.size() + 1;
      lun = start < lun.size() ? lun.substr(start) : std::string();
    }
  }
  return lun;
}

}  // namespace

bool scsi_subsystem_missing() {
  struct stat st;
  // Without a "bus" directory the root is not treated as sysfs. Only ENOENT on the SCSI devices
  // directory counts as missing; any other stat error gives false.
  if (::stat((sysfs_root() + "/bus").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::stat((sysfs_root() + bus_scsi_devs).c_str(), &st) != 0 && errno == ENOENT;
}

int scsi_collector::collect(passes which) {
  // The guard is taken before any pass changes directory. Its destructor also changes back if a
  // pass leaves by an exception.
  working_directory_guard caller_directory;
  collect_dev_nodes();
  int result = which == passes::nvme_only ? 0 : gather_scsi_devices_info();
  result |= gather_nvme_devices_info();
  if (!caller_directory.restore()) {
    // Failing to return is logged and ORed in as 1, so even a clean scan then reports failure.
    report_error(__PRETTY_FUNCTION__, std::string("cannot return to the working directory: ") + std::strerror(errno));
    result |= 1;
  }
  return result;
}

std::vector<vx_lsscsi> scsi_collector::devices(const std::uint32_t& type_mask, const std::uint32_t& lun_form) const {
  static const struct {
    std::uint32_t bit;
    const char* type;
  } selections[] = {{TYPES_TAPE, "tape"}, {TYPES_CHANGER, "mediumx"}, {TYPES_STORAGE, "storage"}, {TYPES_DISK, "disk"}};

  std::vector<vx_lsscsi> result;
  // TYPES_ALL overrides the other bits: 0x03 copies every record. With 0x06 (disk and tape), only
  // records whose type text is "disk" or "tape" are kept.
  if (type_mask & TYPES_ALL) {
    result = items;
  } else {
    for (const auto& record : items) {
      for (const auto& selection : selections) {
        if ((type_mask & selection.bit) != 0 && record.device_type() == selection.type) result.push_back(record);
      }
    }
  }
  // Only the copies are rewritten. items keeps the full names, so a later call can ask for another
  // form.
  for (auto& record : result) record.Set_lun(lun_in_form(record.lun(), record.model(), lun_form));
  return result;
}

int scsi_collector::gather_scsi_devices_info() {
  const std::string dir = sysfs_root() + bus_scsi_devs;
  const scandir_entries entries(dir.c_str(), sdev_dir_scan_select, sdev_scandir_sort);
  // A negative count means the directory could not be read, and that is reported as the mid level
  // possibly not being loaded.
  if (entries.count() < 0) {
    report(__PRETTY_FUNCTION__, " scsi mid level may not be loaded!", ": scsi mid level may not be loaded!");
    return 1;
  }
  for (int k = 0; k < entries.count(); ++k) {
    char name[LMAX_NAME];
    my_strcopy(name, entries[k].d_name, LMAX_NAME);
    vx_lsscsi record;
    // A record is appended only when its step returns 0. Any other value ends the pass with that
    // value.
    const int step = get_scsi_device_entry(dir.c_str(), dir.size(), name, std::strlen(name), record);
    if (step == 0) {
      items.push_back(record);
      continue;
    }
    const std::string tail = std::string(" dir: ") + dir + " name: " + name;
    report(__PRETTY_FUNCTION__, "Error while getting scsi device entry. " + tail,
           ": Error while getting scsi device entry. " + tail);
    // The entries not collected, as the log tells their release.
    for (int rest = k; rest < entries.count(); ++rest) {
      log_to_file(VxLogLvl::Debug, std::string(__PRETTY_FUNCTION__) + ": free() call for " + entries[rest].d_name);
    }
    return step;
  }
  return 0;
}

int scsi_collector::get_scsi_device_entry(const char* dir_name, std::size_t dir_len, const char* name,
                                          std::size_t name_len, vx_lsscsi& record) {
  const std::string entry = trim_cstring(name, static_cast<int>(name_len));
  const std::string dir = trim_cstring(dir_name, static_cast<int>(dir_len)) + "/" + entry;

  // The path shows the sysfs entry in brackets, for example "[0:0:0:0]".
  record.Set_scsi_path("[" + entry + "]");
  record.Set_device_type(device_type_of(dir));
  record.Set_vendor(attribute_or_dash(dir, "vendor"));
  record.Set_model(attribute_or_dash(dir, "model"));
  record.Set_revision(attribute_or_dash(dir, "rev"));
  record.Set_device_path(upper_level_node(dir));

  // Only when changing into the generic device succeeds is the resolved directory matched to a
  // character node. Otherwise the record's sg path is left as it was.
  if (if_directory_ch2generic(dir.c_str())) {
    char cwd[LMAX_PATH];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
      report_error(__PRETTY_FUNCTION__, std::strerror(errno));
      return 1;
    }
    char node[LMAX_NODE_OUT];
    get_dev_node(cwd, node, CHR_DEV);
    record.Set_sg_device_path(node);
  }

  char lu_name[LMAX_NAME];
  get_lu_name(entry.c_str(), lu_name, LMAX_NAME, true);
  // An empty LU name is recorded as "none".
  record.Set_lun(lu_name[0] != '\0' ? lu_name : "none");
  return 0;
}

}  // namespace velarion_lsscsi
