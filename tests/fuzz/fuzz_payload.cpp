// A reply keyword with its payload, read as the client reads it: keyword
// match, length header, body, decoding into the matched member, then the
// interpretation. Input: the reply text up to the first newline, then the
// 8 header bytes, then the body as it arrives (shorter than announced means
// the connection closed mid-body; longer leaves bytes unread).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "channel/failure_markers.h"
#include "channel/payload_framing.h"
#include "channel/payload_keywords.h"
#include "records/vxm_payloads.h"
#include "replies/reply_interpretation.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vx_fuzz::silence_qt_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  std::string reply = vx_fuzz::reply_text(input.substr(0, line_end));
  const std::string_view stream =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  vxm_payloads payloads;
  bool delivered = true;
  vx_channel::match_payload_keyword(
      reply, payloads, [&](auto& member) { delivered = read_payload(stream, member); });
  if (!delivered) reply = vx_channel::read_failed;
  VXGUI::interpretReply(reply, std::string(), payloads);
  return 0;
}
