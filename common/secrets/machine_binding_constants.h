#pragma once
// The two values compiled into the library that bind secrets to this
// software. CHANGING EITHER VALUE MAKES EVERY STORED ENCRYPTED TEXT
// UNREADABLE: database passwords written as "crypted ..." in the
// configuration files, and every identity digest and task secret changes
// with the HMAC key. Keep them as they are once an installation exists.

#include <cstddef>

namespace velarion_common::secrets {

// Keys every HMAC of the library (machine identity, task secrets): 93
// decimal digits.
inline constexpr char identity_hmac_key[] =
    "630421461515737017350604065868295321305922735627568461698380488167137429461203401905390126068";
inline constexpr std::size_t identity_hmac_key_length = sizeof identity_hmac_key - 1;

// The string cipher's IV text: 15 printable characters, of which only the
// first 2 bytes enter the cipher, as its initial counter.
inline constexpr char string_cipher_iv_text[] = "R!)nOz76PFSlLo2";
inline constexpr std::size_t string_cipher_iv_bytes_used = 2;

static_assert(identity_hmac_key_length == 93, "the identity HMAC key has 93 digits");
static_assert(sizeof string_cipher_iv_text - 1 == 15, "the string-cipher IV text has 15 characters");

}  // namespace velarion_common::secrets
