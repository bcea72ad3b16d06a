/*
 * Parses colon-separated H:C:T:L text into addr_hctl and orders, invalidates, builds and prints
 * these tuples. Each tuple also carries lun_arr, an 8-byte form of l: SCSI hosts get the 64-bit
 * LUN as four big-endian 16-bit words, and the NVMe host (NVME_HOST_NUM) gets the namespace id
 * little-endian. parse_colon_list and mk_nvme_tuple keep lun_arr in step with l.
 */
#include "devices/hctl.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "devices/byte_order.h"
#include "devices/c_text.h"

namespace velarion_lsscsi {

namespace {

// The lowest 16-bit word goes to bytes 0-1, the next to bytes 2-3, and so on. Example: l = 1 gives
// 00 01 00 00 00 00 00 00.
void fill_scsi_lun_arr(addr_hctl* hctl) {
  for (int k = 0; k < 4; ++k) {
    sg_put_unaligned_be16(static_cast<std::uint16_t>(hctl->l >> (16 * k)), hctl->lun_arr + 2 * k);
  }
}

// Example: nsid 1 gives 01 00 00 00 00 00 00 00; bytes 4-7 are always zero.
void fill_nvme_lun_arr(addr_hctl* hctl) {
  std::memset(hctl->lun_arr, 0, sizeof(hctl->lun_arr));
  sg_put_unaligned_le32(static_cast<std::uint32_t>(hctl->l), hctl->lun_arr);
}

}  // namespace

bool parse_colon_list(const char* text, addr_hctl* hctl) {
  if (text == nullptr || hctl == nullptr) return false;
  const char* p = text;
  // After the host field, each strchr finds the next ":" and the field that follows it is read.
  // Example: "2:0:1:5" gives h 2, c 0, t 1, l 5. The %10d and %20lu widths bound how many digits
  // are read.
  if (*p == 'N' || *p == 'n') {
    hctl->h = NVME_HOST_NUM;
  } else if (std::sscanf(p, "%10d", &hctl->h) != 1) {
    return false;
  }
  p = std::strchr(p, ':');
  if (p == nullptr || std::sscanf(++p, "%10d", &hctl->c) != 1) return false;
  p = std::strchr(p, ':');
  if (p == nullptr || std::sscanf(++p, "%10d", &hctl->t) != 1) return false;
  p = std::strchr(p, ':');
  unsigned long l = 0;
  if (p == nullptr || std::sscanf(++p, "%20lu", &l) != 1) return false;
  hctl->l = l;
  // The form is chosen by h, so text beginning "32767:" (NVME_HOST_NUM) also gets the NVMe
  // lun_arr.
  if (hctl->h == NVME_HOST_NUM) fill_nvme_lun_arr(hctl);
  else fill_scsi_lun_arr(hctl);
  return true;
}

int cmp_hctl(const addr_hctl* a, const addr_hctl* b) {
  if (a->h != b->h) return a->h < b->h ? -1 : 1;
  if (a->c != b->c) return a->c < b->c ? -1 : 1;
  if (a->t != b->t) return a->t < b->t ? -1 : 1;
  if (a->l != b->l) return a->l < b->l ? -1 : 1;
  return 0;
}

void invalidate_hctl(addr_hctl* hctl) {
  if (hctl == nullptr) return;
  hctl->h = -1;
  hctl->c = -1;
  hctl->t = -1;
  hctl->l = UINT64_LAST;
  std::memset(hctl->lun_arr, 0xff, sizeof(hctl->lun_arr));
}

addr_hctl* mk_nvme_tuple(addr_hctl* tuple, int cdev_minor, int cntlid, std::uint32_t nsid) {
  tuple->h = NVME_HOST_NUM;
  tuple->c = cdev_minor;
  tuple->t = cntlid;
  tuple->l = nsid;
  fill_nvme_lun_arr(tuple);
  return tuple;
}

// n accumulates what scnpr reports as written. separate() adds ":" only after an earlier part, so
// a mask of 1 alone gives just the LUN. Example: mask 15 on (NVME_HOST_NUM, 0, 1, 1) gives
// "N:0:1:1"; mask 5 on (2, 0, 1, 5) gives "0:5".
char* tuple2string(const addr_hctl* tuple, int sel_mask, int blen, char* b) {
  if (blen < 1) return b;
  b[0] = '\0';
  const bool nvme = tuple->h == NVME_HOST_NUM;
  int n = 0;
  auto separate = [&] {
    if (n > 0) n += scnpr(b + n, blen - n, ":");
  };
  if (sel_mask & 8) {
    n += nvme ? scnpr(b + n, blen - n, "N") : scnpr(b + n, blen - n, "%d", tuple->h);
  }
  if (sel_mask & 4) {
    separate();
    n += scnpr(b + n, blen - n, "%d", tuple->c);
  }
  if (sel_mask & 2) {
    separate();
    n += scnpr(b + n, blen - n, "%d", tuple->t);
  }
  if (sel_mask & 1) {
    separate();
    if (nvme) {
      const auto nsid = static_cast<std::uint32_t>(tuple->l);
      // For NVMe only the low 32 bits are printed, and all-ones in them shows as -1.
      n += nsid == UINT32_MAX ? scnpr(b + n, blen - n, "-1") : scnpr(b + n, blen - n, "%" PRIu32, nsid);
    } else {
      n += tuple->l == UINT64_LAST ? scnpr(b + n, blen - n, "-1") : scnpr(b + n, blen - n, "%" PRIu64, tuple->l);
    }
  }
  return b;
}

}  // namespace velarion_lsscsi
