#pragma once
// What the fuzz targets share: the client's view of a reply text and of a
// payload, and a quiet message log (the rows log through it; printing every
// run would slow the fuzzer down without finding anything).

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "channel/failure_markers.h"
#include "channel/payload_framing.h"
#include "channel/payload_keywords.h"
#include "diagnostics/message_log.h"
#include "records/payload_body.h"

namespace vx_fuzz {

// A route that drops every message.
inline const vx_diagnostics::message_route& silent_route() {
  static const vx_diagnostics::message_route route([](vx_diagnostics::message_type, std::string_view) {});
  return route;
}

// The client reads at most 1024 bytes of reply text and ends it at the first
// zero byte.
inline std::string reply_text(std::string_view bytes) {
  bytes = bytes.substr(0, 1024);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// What the client made of a reply and the bytes after it.
struct received {
  std::string reply;  // the reply text, or the failure marker
  vx_wire::received_payloads payloads;
  // The member a payload keyword named and the body as it arrived (at most
  // the announced bytes), whether or not the client kept it.
  std::optional<vx_wire::payload_member> member;
  std::string body;
  // Why the payload was refused; empty when it was kept or none was announced.
  std::string refusal;
};

// The client's view of a reply text with the bytes that follow it (the
// 8 header bytes, then the body as it arrives): a sound payload is kept for
// the member its keyword names, and a payload that cannot be read turns the
// reply into the failure marker.
inline received receive(std::string_view reply_bytes, std::string_view stream) {
  received out;
  out.reply = reply_text(reply_bytes);
  const vx_channel::reply_announcement announced = vx_channel::match_payload_keyword(out.reply);
  if (announced.what != vx_channel::announcement::payload) return out;
  out.member = announced.member;
  if (stream.size() < vx_channel::payload_header_bytes) {
    out.refusal = "no header";
    out.reply = vx_channel::read_failed;
    return out;
  }
  const std::string_view header = stream.substr(0, vx_channel::payload_header_bytes);
  const std::string_view arrived = stream.substr(vx_channel::payload_header_bytes);
  const std::size_t length = std::min(arrived.size(), vx_channel::read_payload_header(header).length);
  // The client reads the body into a buffer of its own: that copy lets the
  // sanitizer see any read past its end.
  auto body = std::make_shared<vx_wire::payload_body>(announced.member);
  body->append(arrived.substr(0, length));
  out.body = std::string(arrived.substr(0, length));
  if (const auto failure = vx_channel::unframe_payload(header, body->bytes(), vx_wire::kind_of(announced.member))) {
    out.refusal = failure->diagnostic.empty() ? failure->error.message() : failure->diagnostic;
    out.reply = vx_channel::read_failed;
    return out;
  }
  out.payloads.keep(std::move(body));
  return out;
}

}  // namespace vx_fuzz
