#pragma once
// Payloads of the reference peer, written as the server writes them: a Boost
// text output archive of the payload type, announced by its length in
// hexadecimal, right-aligned in 8 characters.
//
// Readable forms (exactly one kind per payload object):
//   {"texts": ["a", "b"]}                    list of texts
//   {"text": "..."}                          text
//   {"text_pairs": [["key", "value"], ...]}  list of text pairs
//   {"catalog": ["/dir", "/dir/a", ...]}     list of catalogue paths
//   {"lsscsi": [{device}, ...]}              list of device records
//   {"ext_lsscsi": [{"medium": {device}, "drives": {"key": {device}, ...}}, ...]}
//   {"tree": <any JSON>}                     property tree: objects give named
//                                            children, arrays unnamed ones,
//                                            scalars values
//   {"tree_info": "<INFO text>"}             property tree in Boost's INFO
//                                            syntax (a node may carry both a
//                                            value and children)
//   {"raw_body": "..."}                      these bytes as the body
//   {"raw_body_file": "/path"}               the bytes of this file as the body
// where {device} is an object with any of the eight text fields
// "scsi_path", "device_type", "vendor", "model", "revision", "device_path",
// "sg_device_path", "lun" (missing ones keep their default "-").
// Modifiers, all optional:
//   "raw_header": "xxxxxxxx"   send these bytes instead of the computed header
//   "cut_body_at": N           send only the first N bytes of the body, then close

#include <cstddef>
#include <optional>
#include <string>

#include <boost/json/object.hpp>

namespace vx_peer {

// The bytes that follow a reply text.
struct payload_bytes {
  std::string header;  // sent as is (8 bytes for a well-formed payload)
  std::string body;
  // Send only this many bytes of the body, then close.
  std::optional<std::size_t> cut_body_at;
};

// Throws std::runtime_error with a clear text when `description` is not a valid
// payload description.
payload_bytes build_payload(const boost::json::object& description);

}  // namespace vx_peer
