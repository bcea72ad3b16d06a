#pragma once
// Checks of user input. Each takes the whole text and answers true or false;
// none throws (except on memory exhaustion), none logs, and each runs in time
// linear in the length of the text on any thread, however small its stack.
//
// The text checks are whole-text regular expressions (ECMAScript syntax); a
// text whose matching the engine gives up on is refused. The host-name and
// address checks are in common/base/name_checks.h.

#include <cstdint>
#include <string>

namespace vx_utils_common {

// "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,6}$"
bool is_email(const std::string& text);

// An optional "https://" (the scheme may be missing despite the name), a host
// part, a dot, a top-level name of 2 to 6 lower-case letters and an optional
// path.
bool is_https_url_strict(const std::string& text);

// "https://" and a dotted IPv4 address or a full eight-group IPv6 address;
// no port, no path.
bool is_https_ip_strict(const std::string& text);

// Standard-alphabet Base64 in groups of four with "=" padding only at the
// end; the empty text passes.
bool is_base64(const std::string& text);

// Boost's UUID string generator accepts the text and the version is known.
bool is_valid_uuid(const std::string& text);

// The text begins with a time that reads as "%H:%M:%S" with the stream
// time parser ("7:05:09" passes; "12:30" does not).
bool is_time(const std::string& text);

// Decimal digits with no sign, blank or leading zero that fit 64 bits
// ("0" to "18446744073709551615").
bool is_uint(const std::string& text);
bool is_uint(const std::wstring& text);

// As is_uint, and the value must also fit 32 bits (at most 4294967295). On
// success `out` receives the value; on refusal it is left unchanged.
bool string_to_uint(const std::string& text, std::uint32_t& out);

}  // namespace vx_utils_common

namespace velarion_common {

// "^[a-z0-9][a-z0-9-_]{2,61}[a-z0-9]$": 4 to 63 lower-case letters, digits,
// "-" and "_", beginning and ending with a letter or digit.
bool is_bucket_name_allowed(const std::string& text);

}  // namespace velarion_common
