#pragma once
// Framing and decoding of one serialized payload: the 8-byte hexadecimal
// length header and the Boost text archive that follows it.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vx_channel {

// The largest body the client accepts; a larger announced length is refused
// before anything is allocated.
inline constexpr std::size_t max_payload_bytes = std::size_t{1} << 30;

// The body length announced by an 8-byte header: leading white space is
// skipped and hexadecimal digits of either case are read up to the first
// other character. Empty when no digit could be read.
std::optional<std::size_t> parse_payload_header(std::string_view header);

// Decodes one archive body (with its standard archive header) into `target`,
// which is one of the seven payload types of vxm_payloads. Throws an exception
// derived from std::exception when the body is not a valid archive of that
// type. Every collection count and string length is checked against the
// bytes left in the body before anything is allocated, so memory stays within
// a small multiple of `size`.
template <class T>
void decode_payload(const char* data, std::size_t size, T& target);

}  // namespace vx_channel
