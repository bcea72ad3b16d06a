#pragma once
// Scans that look for one entry of a sysfs directory, and the changes of
// working directory that resolve sysfs links.
//
// Each scan resets its slot, keeps the first matching entry in it and
// returns the count (0 or 1), or -1 when the directory cannot be read.
// The slots are module state that only the scans (and their selection
// functions) write; callers see them read-only, valid until the next scan
// of the same kind, so a caller that scans again copies the slot first.
// Changing directory affects the whole process and is not undone here.

#include <dirent.h>

#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

// The upper-level device of a logical unit (non_sg_scan), the first
// subdirectory or link (scan_for_first), the SCSI generic entry (sg_scan).
extern const scan_item& non_sg;
extern const scan_item& aa_first;
extern const scan_item& aa_sg;

// First of "scsi_changer*", "block*", "tape", "scsi_tape:st<...digit>",
// "onstream_tape:os*"; ft 1 for "block", else 2.
int non_sg_dir_scan_select(const struct dirent* s);
int non_sg_scan(const char* dir_name);

int first_dir_scan_select(const struct dirent* s);
int scan_for_first(const char* dir_name);

int sg_dir_scan_select(const struct dirent* s);
int sg_scan(const char* dir_name);

// True when dir_name + "/" + name is a directory and the process changed
// into it.
bool if_directory_chdir(const char* dir_name, const char* name);

// Changes into the SCSI generic device directory of the logical unit at
// dir_name ("generic", else its one "scsi_generic*" entry). True when the
// change succeeded.
bool if_directory_ch2generic(const char* dir_name);

}  // namespace velarion_lsscsi
