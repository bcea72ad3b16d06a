#pragma once
// Selection (non-zero keeps an entry) and ordering functions for scandir(3)
// over sysfs directories.

#include <dirent.h>

namespace velarion_lsscsi {

// Logical units under /sys/bus/scsi/devices: names with ":" that contain
// none of "mt", "ot", "gen" and do not begin with "host" or "target".
int sdev_dir_scan_select(const struct dirent* s);
// H:C:T:L order (0:0:2:0 before 0:0:10:0). An unparsable name is logged as
// an Error and sorts first when it is the left one, last when the right one.
int sdev_scandir_sort(const struct dirent** a, const struct dirent** b);

// NVMe controllers under /sys/class/nvme: "nvme" followed by a number.
int ndev_dir_scan_select(const struct dirent* s);
// Controller-number order; unreadable names are logged as Errors.
int nhost_scandir_sort(const struct dirent** a, const struct dirent** b);

// Namespaces in a controller's directory, such as nvme0n1.
int ndev_dir_scan_select2(const struct dirent* s);
// Namespace-identifier order (the number after the last "n"), then by name;
// never logs.
int nvme_ns_scandir_sort(const struct dirent** a, const struct dirent** b);

// A symbolic link, or a directory other than "." and "..", that begins
// with the first strnlen(prefix, max) characters of prefix when one is given.
bool dir_or_link(const struct dirent* s, const char* prefix, int max);

}  // namespace velarion_lsscsi
