/*
 * Builds the --record line for one request. sequence_length and valid_utf8 replace each byte
 * outside a well-formed UTF-8 sequence before the request goes into JSON, and base64 adds the
 * exact bytes whenever any byte was replaced.
 */
#include "peer/request_record.h"

#include <cstddef>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <openssl/evp.h>

namespace vx_peer {

namespace {

bool in(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t sequence_length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    // Reads past the end as 0, which no continuation range admits, so a sequence cut off by the
    // end of the request fails.
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : static_cast<unsigned char>(0);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The second byte's range depends on the lead: no overlong forms, no
  // surrogates, nothing beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (in(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes 0x80-0xBF used as a lead, the leads 0xC0 and 0xC1, and 0xF5 and above all
    // end here.
    return 0;
  }
  // E0 80 80 fails here because E0 raised low to A0; ED A0 80, a surrogate, fails because ED
  // lowered high to 9F.
  if (!in(byte(1), low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!in(byte(i), 0x80, 0xBF)) return 0;
  }
  return length;
}

// `text` with each byte outside a well-formed sequence as U+FFFD; whether
// any was replaced goes to `replaced`.
std::string valid_utf8(const std::string& text, bool& replaced) {
  static const char replacement[] = "\xEF\xBF\xBD";
  std::string result;
  result.reserve(text.size());
  replaced = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    if (length == 0) {
      result += replacement;
      replaced = true;
      // One byte per failure: E2 82 followed by "a" gives two U+FFFD and then "a", since 82 alone
      // is a bad lead.
      ++at;
    } else {
      result.append(text, at, length);
      at += length;
    }
  }
  return result;
}

std::string base64(const std::string& bytes) {
  // Four characters per three bytes, rounded up, plus one for the NUL that EVP_EncodeBlock writes:
  // 5 bytes give a 9-byte buffer and 8 characters. The resize drops the NUL.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = ::EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&encoded[0]),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(length));
  return encoded;
}

}  // namespace

std::string request_record_line(const std::string& request, bool resumed) {
  bool replaced = false;
  boost::json::object line{{"request", valid_utf8(request, replaced)}};
  if (replaced) line["request_base64"] = base64(request);
  line["resumed"] = resumed;
  return boost::json::serialize(line) + "\n";
}

}  // namespace vx_peer
