#pragma once
// A line of the peer's request record (--record): one received request as a
// JSON object that any strict JSON reader accepts.

#include <string>

namespace vx_peer {

// {"request":"...","resumed":false} and a newline; `resumed` tells whether
// the connection's handshake resumed an earlier TLS session. JSON strings
// are Unicode: a request that is not well-formed UTF-8 is written with each
// byte outside a well-formed sequence as U+FFFD in "request", and with its
// exact bytes in "request_base64" (RFC 4648, padded), which only such a
// request has.
std::string request_record_line(const std::string& request, bool resumed);

}  // namespace vx_peer
