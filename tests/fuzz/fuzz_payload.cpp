// A reply keyword with its payload, read as the client reads it: keyword
// match, length header, body, decoding into the matched member, then the
// interpretation. Input: the reply text up to the first newline, then the
// 8 header bytes, then the body as it arrives (shorter than announced means
// the connection closed mid-body; longer leaves bytes unread).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "channel/payload_decoding.h"
#include "channel/payload_keywords.h"
#include "records/vxm_payloads.h"
#include "replies/reply_interpretation.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t header_bytes = 8;

// True when the payload reached its member; false where the client would
// report a failed read.
template <class Member>
bool read_payload(std::string_view stream, Member& member) {
  if (stream.size() < header_bytes) return false;
  const auto length = vx_channel::parse_payload_header(stream.substr(0, header_bytes));
  if (!length || *length > vx_channel::max_payload_bytes) return false;
  const std::string_view arrived = stream.substr(header_bytes);
  if (arrived.size() < *length) return false;
  // Exactly the announced bytes in a buffer of their own, as the client holds
  // them, so that the sanitizer sees any read past the body.
  const std::vector<char> body(arrived.begin(), arrived.begin() + *length);
  try {
    vx_channel::decode_payload(body.data(), body.size(), member);
  } catch (const std::exception&) {
    return false;
  }
  return true;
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
  if (!delivered) reply = "_read_failed_";
  VXGUI::interpretReply(reply, std::string(), payloads);
  return 0;
}
