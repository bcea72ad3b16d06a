// A reply keyword with its payload, read as the client reads it: keyword
// match, length header, body, the check of the body against the member's
// type, then the interpretation and the document written from the payload.
// Input: the reply text up to the first newline, then the 8 header bytes,
// then the body as it arrives (shorter than announced means the connection
// closed mid-body; longer leaves bytes unread).
//
// Held against the oracle: the body decoded into its member as the client
// used to decode it (Boost's archive) must be refused exactly when the
// client refuses it, for the same reason, and when both accept it the
// Qt-based rows must make the same document and messages of it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "tests/oracle/differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view stream =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
  const std::string difference = vx_differential::payload_difference(input.substr(0, line_end), stream, "");
  if (!difference.empty()) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
