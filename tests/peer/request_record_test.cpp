// The peer's request record: every line is strict JSON, whatever bytes the
// request held.

#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <gtest/gtest.h>

#include "peer/request_record.h"

namespace {

// RFC 4648 Base64 decoding, written out here so that the test does not
// share the code it checks.
std::string from_base64(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

// Request bytes that were not UTF-8 went into the record raw, and a strict
// JSON reader refused the line.
TEST(PeerRequestRecord, EveryLineIsStrictJsonAndKeepsTheBytes) {
  struct row {
    const char* label;
    std::string request;
    std::string shown;  // "request" as a reader gets it
    bool exact;         // no "request_base64"
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const row rows[] = {
      {"ASCII", "KILL TASK:admin:PWD_SEPARATE:pw:17", "KILL TASK:admin:PWD_SEPARATE:pw:17", true},
      {"two- and four-byte letters", "LOOK \xC3\xA9 \xF0\x9F\x98\x80", "LOOK \xC3\xA9 \xF0\x9F\x98\x80", true},
      {"a NUL byte", std::string("A\0B", 3), std::string("A\0B", 3), true},
      {"Latin-1", "caf\xE9:", "caf" + fffd + ":", false},
      {"a stray continuation byte", "\x80x", fffd + "x", false},
      {"an overlong slash", "\xC0\xAF", fffd + fffd, false},
      {"a surrogate", "\xED\xA0\x80", fffd + fffd + fffd, false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, false},
      {"a sequence cut short", "\xE2\x82", fffd + fffd, false},
      {"0xFF", "\xFF", fffd, false},
  };
  for (const bool resumed : {false, true}) {
    for (const row& r : rows) {
      const std::string line = vx_peer::request_record_line(r.request, resumed);
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), '\n') << r.label;
      boost::system::error_code error;
      // Boost.JSON refuses invalid UTF-8 by default, as strict readers do.
      const boost::json::value parsed = boost::json::parse(line, error);
      ASSERT_FALSE(error) << r.label << ": " << error.message() << ": " << line;
      const auto& object = parsed.as_object();
      EXPECT_EQ(std::string(object.at("request").as_string()), r.shown) << r.label;
      EXPECT_EQ(object.at("resumed").as_bool(), resumed) << r.label;
      const auto* exact = object.if_contains("request_base64");
      EXPECT_EQ(exact == nullptr, r.exact) << r.label;
      if (exact != nullptr) {
        EXPECT_EQ(from_base64(std::string(exact->as_string())), r.request) << r.label;
      }
    }
  }
  EXPECT_EQ(vx_peer::request_record_line("M\xFF", false), "{\"request\":\"M\xEF\xBF\xBD\",\"request_base64\":\"Tf8=\","
                                                            "\"resumed\":false}\n");
}

}  // namespace
