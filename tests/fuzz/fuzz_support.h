#pragma once
// What the fuzz targets share: the client's view of a reply text and of a
// payload, and a quiet message log (the rows log through it; printing every
// run would slow the fuzzer down without finding anything).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "channel/failure_markers.h"
#include "channel/payload_framing.h"
#include "channel/payload_keywords.h"
#include "diagnostics/message_log.h"
#include "records/vxm_payloads.h"

namespace vx_fuzz {

inline void silence_message_log() {
  vx_diagnostics::set_message_sink([](vx_diagnostics::message_type, std::string_view) {});
}

// The client reads at most 1024 bytes of reply text and ends it at the first
// zero byte.
inline std::string reply_text(std::string_view bytes) {
  bytes = bytes.substr(0, 1024);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// True when the payload reached its member; false where the client would
// report a failed read.
template <class Member>
bool read_payload(std::string_view stream, Member& member) {
  if (stream.size() < vx_channel::payload_header_bytes) return false;
  const std::string_view header = stream.substr(0, vx_channel::payload_header_bytes);
  const std::string_view arrived = stream.substr(vx_channel::payload_header_bytes);
  // The client reads at most the announced bytes, into a buffer of their
  // own: a copy of exactly those lets the sanitizer see any read past them.
  const std::size_t length = std::min(arrived.size(), vx_channel::read_payload_header(header).length);
  const std::vector<char> body(arrived.begin(), arrived.begin() + static_cast<std::ptrdiff_t>(length));
  return !vx_channel::unframe_payload(header, std::string_view(body.data(), body.size()), member);
}

// The client's view of a reply text with the bytes that follow it (the
// 8 header bytes, then the body as it arrives): the payload goes into the
// member its keyword names, and a payload that cannot be read turns the
// reply into the failure marker. Returns the reply text.
inline std::string receive(std::string_view reply_bytes, std::string_view stream, vxm_payloads& payloads) {
  std::string reply = reply_text(reply_bytes);
  bool delivered = true;
  vx_channel::match_payload_keyword(reply, payloads,
                                    [&](auto& member) { delivered = read_payload(stream, member); });
  if (!delivered) reply = vx_channel::read_failed;
  return reply;
}

}  // namespace vx_fuzz
