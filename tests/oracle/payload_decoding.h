#pragma once
// The client's payload decoding as it was before payloads were read in
// place: Boost's text archive (bounded against hostile bodies) decoded into
// the payload members. Test-only: the oracle that the in-place reading and
// the rows that write from it are held against.

#include <cstddef>

namespace archive_oracle {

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

}  // namespace archive_oracle
