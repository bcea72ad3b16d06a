#pragma once
// The logical-unit name of a SCSI device, from the Device Identification
// VPD page (0x83) that sysfs exports; no command is sent to the device.

#include <cstdint>

namespace velarion_lsscsi {

// Walks the designation descriptors at initial_desig_desc (page_len bytes)
// from *off (-1 to start) to the next one whose code set, association and
// designator type equal the criteria that are not negative. 0 with *off at
// the match; -1 when the walk ended exactly at page_len, -2 elsewhere.
int sg_vpd_dev_id_iter(const std::uint8_t* initial_desig_desc, int page_len, int* off, int m_assoc,
                       int m_desig_type, int m_code_set);

// Writes into b (b_len bytes) the name of logical unit devname (H:C:T:L) and
// returns b: a SCSI name string for iSCSI, else an NAA, EUI-64 or UUID
// designator in hex, the SCSI name string, or a T10 vendor identification,
// with a prefix such as "naa." when want_prefix. Empty when the page is
// missing, malformed or has none of these; "??" for a UUID of another form.
// A null b or b_len < 1 is reported on the scanner's console stream
// (scan_log.h) and b returned as is.
char* get_lu_name(const char* devname, char* b, int b_len, bool want_prefix);

}  // namespace velarion_lsscsi
