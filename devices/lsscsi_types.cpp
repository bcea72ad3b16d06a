/*
 * Maps SCSI peripheral device type codes to the short names that the records carry.
 */
#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

namespace {

// Indexed by the 5-bit peripheral device type. Codes without a name show as their hex value, and
// some names keep a trailing blank, such as "cd/dvd ".
const char* const scsi_short_device_types[32] = {
    "disk",    "tape",    "printer", "process", "worm",    "cd/dvd ", "scanner", "optical",
    "mediumx", "comms",   "(0xa)",   "(0xb)",   "storage", "enclosu", "sim dsk", "opti rd",
    "bridge",  "osd",     "adi",     "sec man", "zbc",     "(0x15)",  "(0x16)",  "(0x17)",
    "(0x18)",  "(0x19)",  "(0x1a)",  "(0x1b)",  "(0x1c)",  "(0x1d)",  "wlun",    "no dev",
};

}  // namespace

std::string short_device_type(int peripheral_type) {
  // Keeps the index inside the 32-entry table.
  if (peripheral_type < 0 || peripheral_type > 31) return std::string();
  return scsi_short_device_types[peripheral_type];
}

}  // namespace velarion_lsscsi
