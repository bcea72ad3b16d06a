#pragma once
// Constants and small types shared by the SCSI and NVMe scanner.
//
// Paths are joined by plain concatenation, so the leading and trailing
// slashes of the constants matter. The roots "/sys" and "/dev" are the
// defaults of scan_roots.h, through which every path is built.

#include <cstdint>
#include <string>

namespace velarion_lsscsi {

inline constexpr const char* sysfsroot = "/sys";
inline constexpr const char* bus_scsi_devs = "/bus/scsi/devices";
inline constexpr const char* class_scsi_dev = "/class/scsi_device/";
inline constexpr const char* class_nvme = "/class/nvme/";
inline constexpr const char* dev_dir = "/dev";

inline constexpr int NVME_HOST_NUM = 0x7fff;
inline constexpr std::uint64_t UINT64_LAST = ~static_cast<std::uint64_t>(0);
inline constexpr int LMAX_DEVPATH = 384;
inline constexpr int DEV_NODE_LIST_ENTRIES = 16;

// Sizes of the fixed buffers: names and attribute values, joined directory
// paths, the VPD page, and the node path that get_dev_node hands out.
inline constexpr int LMAX_NAME = 256;
inline constexpr int LMAX_PATH = 4096;
inline constexpr int MX_VPD_PAGE = 512;
inline constexpr int LMAX_NODE_OUT = 256;

// Host:channel:target:LUN of one logical unit, or the NVMe form
// (NVME_HOST_NUM, controller number, controller id, namespace id).
struct addr_hctl {
  int h = -1;
  int c = -1;
  int t = -1;
  std::uint64_t l = UINT64_LAST;
  std::uint8_t lun_arr[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
};

enum dev_type : int { BLK_DEV = 0, CHR_DEV = 1 };

// Result slot of a single-result directory scan: ft is 0 while nothing has
// matched, 1 for a block device ("block"), 2 for anything else.
struct scan_item {
  char name[LMAX_NAME];
  int ft;
  int d_type;
};

// The short name of a peripheral device type, 0 to 31; what the records
// carry as device type. An empty text outside that range.
std::string short_device_type(int peripheral_type);

}  // namespace velarion_lsscsi
