#pragma once
// The device inventory of the host: one vx_lsscsi record per SCSI logical
// unit (in H:C:T:L order) and per NVMe namespace (controller by controller,
// namespaces by namespace id), read from sysfs and the device directory
// (scan_roots.h). One thread at a time; the scanner's module state is shared.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/vx_lsscsi.h"

namespace velarion_lsscsi {

// Bits of the type mask of scsi_collector::devices.
inline constexpr std::uint32_t TYPES_ALL = 0x01;
inline constexpr std::uint32_t TYPES_DISK = 0x02;
inline constexpr std::uint32_t TYPES_TAPE = 0x04;
inline constexpr std::uint32_t TYPES_CHANGER = 0x20;
inline constexpr std::uint32_t TYPES_STORAGE = 0x40;

// Forms of the LU name that scsi_collector::devices returns.
inline constexpr std::uint32_t LUN_WITHOUT_PREFIX = 0;
inline constexpr std::uint32_t LUN_SERIAL_PART = 1;

// True when the sysfs root is a sysfs tree (it has a "bus" directory) in
// which the SCSI devices directory does not exist: a host without a SCSI
// subsystem, as many virtual machines are, which has no SCSI devices. False
// when that directory exists (readable or not) or cannot be looked at.
bool scsi_subsystem_missing();

class scsi_collector {
 public:
  scsi_collector() = default;

  // The passes that collect runs.
  enum class passes { scsi_and_nvme, nvme_only };

  // Rebuilds the device-node list, runs the SCSI pass (unless nvme_only)
  // and then the NVMe pass, and appends what they find (a second call
  // appends again). Returns the OR of the passes' results: 0 on success.
  // The caller's working directory is restored before it returns, whatever
  // happened.
  int collect(passes which = passes::scsi_and_nvme);

  // Copies of the collected records of the types in type_mask (TYPES_ALL:
  // every record), in collection order, each at most once, with the LU
  // name in the given form: LUN_WITHOUT_PREFIX drops the text up to the
  // first "."; LUN_SERIAL_PART then also drops the text up to one character
  // after the record's model, when the name contains a (non-empty) model;
  // any other form leaves it unchanged.
  std::vector<vx_lsscsi> devices(const std::uint32_t& type_mask, const std::uint32_t& lun_form) const;

  // The SCSI pass: 0, or non-zero after logging when the SCSI devices
  // directory cannot be read or a device step fails (that device and the
  // ones after it are then not collected).
  int gather_scsi_devices_info();
  // The NVMe pass: the result of its last namespace step (0 when none ran
  // or the host has no NVMe class directory).
  int gather_nvme_devices_info();

  // Fills `record` for the logical unit `name` in `dir_name`; 0 on success,
  // 1 when the working directory cannot be read back after changing into
  // the generic device. Changes the working directory.
  int get_scsi_device_entry(const char* dir_name, std::size_t dir_len, const char* name, std::size_t name_len,
                            vx_lsscsi& record);
  // Fills `record` for the namespace `name` (such as nvme0n1) of controller
  // directory `dir_name`; 0 on success, 1 when the name has no namespace id.
  int get_nvme_device_entry(const char* dir_name, std::size_t dir_len, const char* name, std::size_t name_len,
                            vx_lsscsi& record);

 private:
  std::vector<vx_lsscsi> items;
};

}  // namespace velarion_lsscsi
