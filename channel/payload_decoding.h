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

// The body length announced by an 8-byte header, read as
// `std::istringstream >> std::hex` reads it: leading white space is skipped
// and hexadecimal digits of either case are read up to the first other
// character (a sign or a "0x" prefix is taken as the stream takes it, so "-1"
// wraps to a length beyond any limit). Empty when no number could be read.
std::optional<std::size_t> parse_payload_header(std::string_view header);

// Decodes one archive body (with its standard archive header, library version
// 19 or older) into `target`, which is one of the seven payload types of
// vxm_payloads; what `target` held before is replaced. `data` is read in
// place, never copied, and need not outlive the call.
//
// Throws an exception derived from std::exception, with a text that says what
// was wrong, when the body is empty, is not a valid archive of that type, or
// holds anything but white space after it; `target` may then hold the part
// decoded before the failure. Every collection count and string length is
// checked against the bytes left in the body before anything is allocated,
// and property trees may nest at most a few hundred levels, so memory stays
// within a small multiple of `size` and the stack stays shallow.
template <class T>
void decode_payload(const char* data, std::size_t size, T& target);

}  // namespace vx_channel
