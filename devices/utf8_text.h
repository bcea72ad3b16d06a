#pragma once
// Device texts as UTF-8. What the kernel exports for a device is bytes:
// INQUIRY fields meant to be ASCII and SCSI name strings meant to be UTF-8,
// but nothing stops a device or a copied tree from holding other bytes.

#include <string>

namespace velarion_lsscsi {

// `text` with every well-formed UTF-8 sequence kept as it is and every byte
// that belongs to none (a Latin-1 letter, a stray continuation byte, an
// overlong form, a surrogate, anything beyond U+10FFFF) replaced by U+FFFD.
// Valid text is thus never altered, and the bytes that cannot be read as
// text show as the replacement character rather than as invented letters
// (a Latin-1 reading would turn correct UTF-8 names into other characters).
std::string valid_utf8(const std::string& text);

}  // namespace velarion_lsscsi
