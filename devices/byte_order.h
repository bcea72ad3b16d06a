/*
 * Reads and writes 16-, 32- and 64-bit integers one byte at a time, so the pointer needs no
 * alignment and the host's byte order does not matter.
 */
#pragma once
// Integers stored at unaligned places in a given byte order, as SCSI pages
// and LUNs carry them.

#include <cstdint>

namespace velarion_lsscsi {

inline std::uint16_t sg_get_unaligned_be16(const void* p) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  // Big-endian: the bytes 0x12, 0x34 give 0x1234; the promoted ints hold at most 16 bits, so
  // nothing overflows.
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline void sg_put_unaligned_be16(std::uint16_t v, void* p) {
  auto* b = static_cast<std::uint8_t*>(p);
  b[0] = static_cast<std::uint8_t>(v >> 8);
  b[1] = static_cast<std::uint8_t>(v);
}

inline void sg_put_unaligned_le16(std::uint16_t v, void* p) {
  auto* b = static_cast<std::uint8_t*>(p);
  b[0] = static_cast<std::uint8_t>(v);
  b[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void sg_put_unaligned_le32(std::uint32_t v, void* p) {
  auto* b = static_cast<std::uint8_t*>(p);
  // Little-endian: byte k holds bits 8k to 8k+7, so 0x11223344 is stored as 44 33 22 11.
  for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

inline void sg_put_unaligned_le64(std::uint64_t v, void* p) {
  auto* b = static_cast<std::uint8_t*>(p);
  for (int k = 0; k < 8; ++k) b[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace velarion_lsscsi
