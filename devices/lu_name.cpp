/*
 * Derives a logical unit's name from its Device Identification page, which is read from sysfs.
 * read_vpd_page fetches the page and get_lu_name checks its header lengths. find, built on
 * sg_vpd_dev_id_iter, locates the first descriptor of each wanted kind in a fixed preference
 * order. name_writer then formats the chosen designator into the caller's buffer, cutting at its
 * end and always leaving it terminated.
 */
#include "devices/lu_name.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/file_io.h"
#include "devices/byte_order.h"
#include "devices/c_text.h"
#include "devices/lsscsi_types.h"
#include "devices/scan_log.h"
#include "devices/scan_roots.h"

namespace velarion_lsscsi {

namespace {

// Values of the descriptor bit fields that find matches against: association, designator type and
// code set.
constexpr int ASSOC_LU = 0;
constexpr int ASSOC_TARGET_PORT = 1;
constexpr int DESIG_T10_VENDOR = 1;
constexpr int DESIG_EUI64 = 2;
constexpr int DESIG_NAA = 3;
constexpr int DESIG_SCSI_NAME = 8;
constexpr int DESIG_UUID = 0xa;
constexpr int CODE_SET_BINARY = 1;
constexpr int CODE_SET_UTF8 = 3;
constexpr int PROTOCOL_ISCSI = 5;

// Writing into the caller's buffer with the cut rules of the names.
class name_writer {
 public:
  // Writes the terminator at once, so the buffer is a valid empty text even when no designator is
  // written; b_len must be at least 1.
  name_writer(char* b, int b_len) : b_(b), len_(b_len) { b_[0] = '\0'; }

  // left() counts the bytes still free, including the one for the terminator.
  void text(const char* t) {
    if (left() < 1) return;
    my_strcopy(b_ + pos_, t, left());
    // pos_ is recomputed from the text actually copied rather than from the length of t, so a cut
    // copy stays consistent.
    pos_ += static_cast<int>(std::strlen(b_ + pos_));
  }
  void prefix(bool wanted, const char* p) {
    if (wanted) text(p);
  }
  void hex(const std::uint8_t* bytes, int n, bool uuid_dashes) {
    // The loop stops while one byte is still free, keeping room for the terminator. Dashes before
    // bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping: 16 bytes become 36 characters.
    for (int k = 0; k < n && left() > 1; ++k) {
      if (uuid_dashes && (k == 4 || k == 6 || k == 8 || k == 10)) {
        pos_ += scnpr(b_ + pos_, left(), "-");
        if (left() <= 1) break;
      }
      pos_ += scnpr(b_ + pos_, left(), "%02x", bytes[k]);
    }
  }
  void bytes_as_text(const std::uint8_t* bytes, int n) {
    if (left() < 1) return;
    const int take = n < left() - 1 ? n : left() - 1;
    std::memcpy(b_ + pos_, bytes, static_cast<std::size_t>(take));
    b_[pos_ + take] = '\0';
    // Advancing by strnlen means an embedded NUL in the designator ends the text there.
    pos_ += static_cast<int>(strnlen(b_ + pos_, static_cast<std::size_t>(take)));
  }
  void clear() {
    b_[0] = '\0';
    pos_ = 0;
  }

 private:
  int left() const { return len_ - pos_; }
  char* b_;
  int len_;
  int pos_ = 0;
};

// One matched descriptor, or null. A designator that claims more bytes than
// the list holds marks the page as malformed.
struct found {
  const std::uint8_t* desc = nullptr;
  bool malformed = false;
  // Byte 3 of a descriptor is its designator length, and the designator itself starts 4 bytes in.
  int length() const { return desc[3]; }
  const std::uint8_t* designator() const { return desc + 4; }
};

// The search starts from off = -1 every time, so only the first matching descriptor is ever found.
found find(const std::uint8_t* list, int list_len, int assoc, int type, int code_set) {
  found result;
  int off = -1;
  if (sg_vpd_dev_id_iter(list, list_len, &off, assoc, type, code_set) != 0) return result;
  result.desc = list + off;
  // Example: a match at offset 0 with length byte 20 in a 16-byte list gives 0 + 4 + 20 > 16, so
  // it is marked malformed.
  result.malformed = off + 4 + list[off + 3] > list_len;
  return result;
}

// Reads the page of devname; its byte count, or 0 when it is not usable.
int read_vpd_page(const char* devname, std::uint8_t* page) {
  const std::string path = sysfs_root() + class_scsi_dev + devname + "/device/vpd_pg83";
  struct stat before;
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return 0;
  // Not blocking and not following a link, should the file have been
  // replaced since: the check below then refuses it.
  const velarion::file_descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
  if (fd.get() < 0) return 0;
  struct stat opened;
  if (::fstat(fd.get(), &opened) != 0 || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) {
    scan_console() << "Opened file is not the expected regular file" << std::endl;
    return 0;
  }
  // One read: a regular file returns less than asked only at its end.
  ssize_t got = -1;
  do {
    // At most MX_VPD_PAGE bytes are read; a longer page then fails the length check in
    // get_lu_name.
    got = ::read(fd.get(), page, MX_VPD_PAGE);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? 0 : static_cast<int>(got);
}

}  // namespace

// The walk resumes past the current descriptor by its length byte and needs only the 4-byte header
// to fit. Example: page_len 12 with a first descriptor of length 4 moves k to 8; if that
// descriptor also has length 0, k reaches 12, giving -1. A designator body running past page_len
// is not caught here; find checks for it.
int sg_vpd_dev_id_iter(const std::uint8_t* initial_desig_desc, int page_len, int* off, int m_assoc,
                       int m_desig_type, int m_code_set) {
  int k = *off;
  const std::uint8_t* desc = k >= 0 ? initial_desig_desc + k : nullptr;
  for (k = desc == nullptr ? 0 : k + desc[3] + 4; k + 4 <= page_len; k += desc[3] + 4) {
    desc = initial_desig_desc + k;
    if (m_code_set >= 0 && (desc[0] & 0xf) != m_code_set) continue;
    if (m_assoc >= 0 && ((desc[1] >> 4) & 0x3) != m_assoc) continue;
    if (m_desig_type >= 0 && (desc[1] & 0xf) != m_desig_type) continue;
    *off = k;
    return 0;
  }
  return k == page_len ? -1 : -2;
}

char* get_lu_name(const char* devname, char* b, int b_len, bool want_prefix) {
  if (b == nullptr) {
    scan_console() << " b is null" << std::endl;
    return b;
  }
  if (b_len < 1) {
    scan_console() << "len < 1 " << std::endl;
    return b;
  }
  name_writer out(b, b_len);

  std::uint8_t page[MX_VPD_PAGE] = {};
  const int got = read_vpd_page(devname, page);
  // The page needs more than its 4-byte header plus a minimal descriptor, and byte 1 must be the
  // page code 0x83.
  if (got <= 8 || page[1] != 0x83) return b;
  const int list_len = sg_get_unaligned_be16(page + 2);
  // The page length in bytes 2-3 must match the read exactly, so a cut or padded read yields an
  // empty name.
  if (list_len + 4 != got) return b;
  const std::uint8_t* list = page + 4;

  char name_string[LMAX_NAME] = "";
  // A SCSI name string is used at once only for iSCSI. That needs a target-port name string with
  // the PIV bit (0x80 of byte 1) and protocol 5 in the high nibble of byte 0. Otherwise it is kept
  // as the fallback that follows UUID.
  const found lu_name = find(list, list_len, ASSOC_LU, DESIG_SCSI_NAME, CODE_SET_UTF8);
  if (lu_name.malformed) return b;
  if (lu_name.desc != nullptr) {
    // Longer name strings are cut to LMAX_NAME - 1 bytes.
    const int n = lu_name.length() < LMAX_NAME - 1 ? lu_name.length() : LMAX_NAME - 1;
    std::memcpy(name_string, lu_name.designator(), static_cast<std::size_t>(n));
    name_string[n] = '\0';

    const found port = find(list, list_len, ASSOC_TARGET_PORT, DESIG_SCSI_NAME, CODE_SET_UTF8);
    if (port.desc != nullptr && (port.desc[1] & 0x80) != 0 && (port.desc[0] >> 4) == PROTOCOL_ISCSI) {
      out.text(name_string);
      return b;
    }
  }

  const found naa = find(list, list_len, ASSOC_LU, DESIG_NAA, CODE_SET_BINARY);
  if (naa.desc != nullptr) {
    // An NAA designator of another length ends the search with an empty name; later kinds are not
    // tried.
    if (naa.malformed || (naa.length() != 8 && naa.length() != 16)) return b;
    out.prefix(want_prefix, "naa.");
    out.hex(naa.designator(), naa.length(), false);
    return b;
  }
  const found eui = find(list, list_len, ASSOC_LU, DESIG_EUI64, CODE_SET_BINARY);
  if (eui.desc != nullptr) {
    if (eui.malformed || (eui.length() != 8 && eui.length() != 12 && eui.length() != 16)) return b;
    out.prefix(want_prefix, "eui.");
    out.hex(eui.designator(), eui.length(), false);
    return b;
  }
  const found uuid = find(list, list_len, ASSOC_LU, DESIG_UUID, CODE_SET_BINARY);
  if (uuid.desc != nullptr) {
    if (uuid.malformed) return b;
    // Only a UUID whose first byte has high nibble 1 and whose length is 18 is printed: 2 leading
    // bytes are skipped and 16 follow with dashes.
    if ((uuid.designator()[0] >> 4) == 1 && uuid.length() == 18) {
      out.prefix(want_prefix, "uuid.");
      out.hex(uuid.designator() + 2, 16, true);
    } else {
      out.text("??");
    }
    return b;
  }
  if (name_string[0] != '\0') {
    out.text(name_string);
    return b;
  }
  const found t10 = find(list, list_len, ASSOC_LU, DESIG_T10_VENDOR, -1);
  // A nonzero desc[0] & 0xe means a code set of 2 or above, that is, not binary. A T10 designator
  // shorter than 8 bytes yields nothing.
  if (t10.desc != nullptr && (t10.desc[0] & 0xe) != 0) {
    if (t10.malformed || t10.length() < 8) return b;
    out.prefix(want_prefix, "t10.");
    out.bytes_as_text(t10.designator(), t10.length());
  }
  return b;
}

}  // namespace velarion_lsscsi
