#pragma once
// The Qt-free reply interpretation, result document and traces held against
// the Qt-based oracle: the same input through both, the bytes compared.

#include <functional>
#include <string>
#include <string_view>

#include "records/payload_body.h"
#include "tests/oracle/vxm_payloads.h"

namespace vx_differential {

// What one side makes of a reply: the result document as printed and the
// lines written to standard error meanwhile.
struct outcome {
  std::string document;
  std::string log;
};

// Each side works on its own copy of `payloads`: the Qt-free side on the
// bodies that a server writes for them.
outcome qt_free(const std::string& reply, const std::string& request, const vxm_payloads& payloads);
outcome qt_free(const std::string& reply, const std::string& request, const vx_wire::received_payloads& bodies);
outcome qt_oracle(const std::string& reply, const std::string& request, const vxm_payloads& payloads);

// Empty when both sides make the same bytes of `reply` (and `request`,
// `payloads`); otherwise both sides' bytes, for a failure message.
std::string difference(const std::string& reply, const std::string& request, const vxm_payloads& payloads);
// The same for payloads as received: the Qt-free side reads `bodies`, the
// oracle the same payloads decoded as the client used to decode them.
std::string difference(const std::string& reply, const std::string& request, const vx_wire::received_payloads& bodies,
                       const vxm_payloads& decoded);

// A reply with the bytes that follow it (the payload header and body as they
// arrive) through both: the client's reading and rows against the former
// decoding into the members and the Qt-based rows. Empty when both refuse
// the payload for the same reason, or accept it and make the same bytes.
std::string payload_difference(std::string_view reply_bytes, std::string_view stream, const std::string& request);

// `bytes` with everything but printable ASCII as \xHH, for messages.
std::string printable(const std::string& bytes);

// What Qt's default handler writes to standard error while `run` runs.
std::string oracle_messages(const std::function<void()>& run);

}  // namespace vx_differential
