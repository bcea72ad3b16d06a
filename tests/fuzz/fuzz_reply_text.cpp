// The reply text through the whole interpretation. Input: the reply text,
// then (after a zero byte, where the client's reply ends) the request text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replies/reply_interpretation.h"
#include "tests/fuzz/fuzz_support.h"
#include "values/compact_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string reply = vx_fuzz::reply_text(input);
  const std::string request =
      split == std::string_view::npos ? std::string() : std::string(input.substr(split + 1));
  const vx_wire::received_payloads none;
  (void)vx_values::compact_json(VXGUI::interpretReply(reply, request, none, vx_fuzz::silent_route()).second);
  return 0;
}
