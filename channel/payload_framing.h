#pragma once
// The frame of one serialized payload, written and read on one format: an
// 8-character header holding the body length in hexadecimal, then the body,
// one Boost text archive of the payload's type. The peer and the tests write
// frames with frame_payload(); the client reads them with
// read_payload_header() and unframe_payload(), pure functions that the
// fuzzers feed without a network.

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

// The writer's archive and the serialization of every payload type; the
// archive headers come before the property tree's serialization.
#include <boost/archive/text_oarchive.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/ptree_serialization.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/system/error_code.hpp>

#include "records/payload_members.h"
#include "records/serialized_path.h"
#include "records/vx_ext_lsscsi.h"
#include "records/vx_lsscsi.h"

namespace vx_channel {

inline constexpr std::size_t payload_header_bytes = 8;

// The largest body the client accepts; a larger announced length is refused
// before anything is allocated.
inline constexpr std::size_t max_payload_bytes = std::size_t{1} << 30;

// --- writing ---

// The header for a body of `size` bytes: hexadecimal digits right-aligned in
// payload_header_bytes characters, as a stream with that field width writes
// them.
std::string frame_header(std::size_t size);

struct payload_frame {
  std::string header;
  std::string body;
};

// The frame of `value` (one of the seven payload types) as a server sends
// it: its archive written with Boost's text_oarchive, and the header for it.
template <class T>
payload_frame frame_payload(const T& value) {
  std::ostringstream out;
  {
    boost::archive::text_oarchive archive(out);
    archive << value;
  }
  payload_frame frame;
  frame.body = std::move(out).str();
  frame.header = frame_header(frame.body.size());
  return frame;
}

// --- reading ---

// The body length announced by a header, read as `std::istringstream >>
// std::hex` reads it: leading white space is skipped and hexadecimal digits
// of either case are read up to the first other character (a sign or a "0x"
// prefix is taken as the stream takes it, so "-1" wraps to a length beyond
// any limit). Empty when no number could be read.
std::optional<std::size_t> parse_payload_header(std::string_view header);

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
// announced bytes (fewer: the connection ended mid-body, eof) of a valid
// archive of `kind` (otherwise invalid_argument, "unable to decode data:
// <reason>"). Nothing when the payload is sound. Bytes after the announced
// length are not looked at.
std::optional<payload_failure> unframe_payload(std::string_view header, std::string_view body,
                                               vx_wire::payload_kind kind);

}  // namespace vx_channel
