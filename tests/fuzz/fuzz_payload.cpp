// A reply keyword with its payload, read as the client reads it: keyword
// match, length header, body, decoding into the matched member, then the
// interpretation. Input: the reply text up to the first newline, then the
// 8 header bytes, then the body as it arrives (shorter than announced means
// the connection closed mid-body; longer leaves bytes unread).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/vxm_payloads.h"
#include "replies/reply_interpretation.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vx_fuzz::silence_message_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view stream =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
  vxm_payloads payloads;
  const std::string reply = vx_fuzz::receive(input.substr(0, line_end), stream, payloads);
  VXGUI::interpretReply(reply, std::string(), payloads);
  return 0;
}
