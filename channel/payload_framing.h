#pragma once
// The frame of one serialized payload, as pure functions: the 8-byte
// hexadecimal length header, the body of exactly that length, and the body
// decoded into its payload member. The client reads the bytes and hands them
// here; the fuzzer feeds the same functions without a network.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/system/error_code.hpp>

namespace vx_channel {

inline constexpr std::size_t payload_header_bytes = 8;

// Why a payload was refused: the error the client's completion handler
// receives, and a line for standard error (empty when the error's own text
// says enough).
struct payload_failure {
  boost::system::error_code error;
  std::string diagnostic;
};

// What a header announces: the body length to read, or why the header is
// refused (not a hexadecimal number: invalid_argument; a length above
// max_payload_bytes: message_size, before anything is allocated).
struct payload_announcement {
  std::size_t length = 0;
  std::optional<payload_failure> failure;
};
payload_announcement read_payload_header(std::string_view header);

// The whole frame: `header` as above, then `body`, which must hold exactly the
// announced bytes (fewer: the connection ended mid-body, eof), decoded into
// `target` (one of the seven payload types of vxm_payloads; failure:
// invalid_argument, "unable to decode data: <reason>"). Nothing on success.
// `target` may hold a partial result after a decoding failure.
template <class T>
std::optional<payload_failure> unframe_payload(std::string_view header, std::string_view body, T& target);

}  // namespace vx_channel
