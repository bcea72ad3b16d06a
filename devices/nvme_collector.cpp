/*
 * Holds the NVMe half of scsi_collector. gather_nvme_devices_info lists controllers under the
 * sysfs class/nvme directory in controller order, then each controller's namespaces in namespace
 * order. get_nvme_device_entry turns each namespace into a vx_lsscsi record appended to items. A
 * record carries "[N:c:t:l]" as its SCSI path, "disk" as its type, the controller model with a
 * namespace suffix, its block device node, and its LU name or "none".
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/attribute.h"
#include "devices/c_text.h"
#include "devices/dev_nodes.h"
#include "devices/entry_selection.h"
#include "devices/hctl.h"
#include "devices/lsscsi_types.h"
#include "devices/lu_name.h"
#include "devices/nvme_names.h"
#include "devices/scan_log.h"
#include "devices/scan_roots.h"
#include "devices/scandir_entries.h"
#include "devices/scsi_collector.h"

namespace velarion_lsscsi {

namespace {

constexpr int MODEL_BUFFER = 48;
constexpr int MODEL_WITH_SUFFIX = 41;

// The controller's model with "__<nsid>" at its end, 41 characters at most.
// An unreadable model keeps the record's "-" before the suffix.
std::string model_with_namespace(const std::string& controller, unsigned nsid) {
  char model[MODEL_BUFFER];
  if (!get_value(controller.c_str(), "model", model, MODEL_BUFFER)) my_strcopy(model, "-", MODEL_BUFFER);
  // Trimming happens before the cut so that blanks do not count against the 41 characters.
  const int len = trim_lead_trail(model, MODEL_BUFFER, true, true);
  char suffix[16];
  const int suffix_len = scnpr(suffix, sizeof suffix, "__%u", nsid);
  const int at = len > MODEL_WITH_SUFFIX - suffix_len ? MODEL_WITH_SUFFIX - suffix_len : len;
  my_strcopy(model + at, suffix, MODEL_BUFFER - at);
  return trim_cstring(model, MODEL_BUFFER);
}

}  // namespace

int scsi_collector::gather_nvme_devices_info() {
  const std::string dir = sysfs_root() + class_nvme;
  const scandir_entries controllers(dir.c_str(), ndev_dir_scan_select, nhost_scandir_sort);
  // A negative count means the directory could not be scanned; the host is then treated as having
  // no NVMe devices, and the pass succeeds.
  if (controllers.count() < 0) {
    log_to_file(VxLogLvl::Info, std::string(__PRETTY_FUNCTION__) + ": no nvme devices were found!");
    return 0;
  }
  int result = 0;
  for (int k = 0; k < controllers.count(); ++k) {
    const std::string controller = dir + trim_cstring(controllers[k].d_name, LMAX_NAME);
    const scandir_entries namespaces(controller.c_str(), ndev_dir_scan_select2, nvme_ns_scandir_sort);
    // The controllers not scanned are missing from the inventory: a failure.
    if (namespaces.count() < 0) return 1;
    for (int j = 0; j < namespaces.count(); ++j) {
      const char* name = namespaces[j].d_name;
      vx_lsscsi record;
      const int step = get_nvme_device_entry(controller.c_str(), controller.size(), name, std::strlen(name), record);
      if (step == 0) {
        items.push_back(record);
        continue;
      }
      // A failed namespace fails the pass even when a later controller
      // succeeds: its records are missing.
      result = step;
      const std::string text = "Error at getting info of " + std::to_string(j) + " nvme device";
      report(__PRETTY_FUNCTION__, text, text);
      // Logs each remaining namespace, the failed one included, at Debug. The break then leaves
      // this controller's remaining namespaces out, but later controllers are still scanned.
      for (int rest = j; rest < namespaces.count(); ++rest) {
        log_to_default(VxLogLvl::Debug,
                       std::string(__PRETTY_FUNCTION__) + " free() call for " + namespaces[rest].d_name);
      }
      break;
    }
  }
  return result;
}

int scsi_collector::get_nvme_device_entry(const char* dir_name, std::size_t dir_len, const char* name,
                                          std::size_t name_len, vx_lsscsi& record) {
  // The lengths passed in bound the copies, so the names need not be terminated within them.
  const std::string controller = trim_cstring(dir_name, static_cast<int>(dir_len));
  const std::string ns = trim_cstring(name, static_cast<int>(name_len));

  int controller_number = -1;
  // An unreadable controller number or cntlid is only logged and stays -1 in the tuple; only a
  // missing namespace id fails the entry.
  if (!nvme_controller_number(ns.c_str(), &controller_number)) {
    log_to_default(VxLogLvl::Warning, "Unexpected nvme device name:" + ns);
  }
  int cntlid = -1;
  char value[LMAX_NAME] = "";
  get_value(controller.c_str(), "cntlid", value, LMAX_NAME);
  if (std::sscanf(value, "%10d", &cntlid) != 1) {
    log_to_default(VxLogLvl::Warning,
                   "Unexpected '" + controller + "/" + "cntlid' content:(" + std::string(value) + ")");
  }
  unsigned nsid = 0;
  if (!nvme_namespace_id(ns.c_str(), &nsid)) {
    report(__PRETTY_FUNCTION__, " unable to find nsid in  " + ns, ": unable to find nsid in  " + ns);
    return 1;
  }

  addr_hctl tuple;
  mk_nvme_tuple(&tuple, controller_number, cntlid, nsid);
  char tuple_text[LMAX_NAME];
  // Mask 15 prints all four parts, for example "N:0:1:1", which becomes "[N:0:1:1]".
  tuple2string(&tuple, 15, LMAX_NAME, tuple_text);
  char scsi_path[LMAX_NAME];
  scnpr(scsi_path, LMAX_NAME, "[%s]", tuple_text);
  record.Set_scsi_path(scsi_path);
  record.Set_device_type("disk");
  record.Set_model(model_with_namespace(controller, nsid));

  char node[LMAX_NODE_OUT];
  get_dev_node((controller + "/" + ns).c_str(), node, BLK_DEV);
  record.Set_device_path(node);

  char lu_name[LMAX_NAME];
  // The tuple text serves as the SCSI device name in the sysfs path of lu_name.cpp. When no page
  // or designator is found there the name is empty, and "none" is stored instead.
  get_lu_name(tuple_text, lu_name, LMAX_NAME, true);
  record.Set_lun(lu_name[0] != '\0' ? lu_name : "none");
  return 0;
}

}  // namespace velarion_lsscsi
