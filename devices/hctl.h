#pragma once
// Host:channel:target:LUN tuples: parsing, ordering and their text.

#include <cstdint>

#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

// Parses "H:C:T:L" ("N" or "n" for H marks NVMe) into *hctl and fills its
// lun_arr. False for a null argument, a missing ":" or a field that is not
// a number; *hctl may then be partly written.
bool parse_colon_list(const char* text, addr_hctl* hctl);

// -1, 0 or 1: h, c, t as signed integers, then l as unsigned.
int cmp_hctl(const addr_hctl* a, const addr_hctl* b);

// Sets the invalid tuple (-1, -1, -1, UINT64_LAST, all 0xff); null is ignored.
void invalidate_hctl(addr_hctl* hctl);

// Fills *tuple as NVMe namespace nsid of controller cdev_minor with
// controller id cntlid, and returns it.
addr_hctl* mk_nvme_tuple(addr_hctl* tuple, int cdev_minor, int cntlid, std::uint32_t nsid);

// Writes the parts that sel_mask selects (8 h, 4 c, 2 t, 1 l) joined by ":"
// into b (blen bytes) and returns b. "N" stands for the NVMe host; a LUN
// with all bits set is written as -1.
char* tuple2string(const addr_hctl* tuple, int sel_mask, int blen, char* b);

}  // namespace velarion_lsscsi
