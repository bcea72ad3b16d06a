#pragma once
// Between the decoded payload members and the bodies the client keeps: the
// tests describe payloads as decoded values, the client reads bodies.

#include <string>
#include <string_view>

#include "records/payload_body.h"
#include "records/payload_members.h"
#include "tests/oracle/vxm_payloads.h"

namespace archive_oracle {

// The archive of one member of `payloads`, as a server writes it.
std::string member_archive(const vxm_payloads& payloads, vx_wire::payload_member member);

// The bodies the client would keep for `payloads`: every member that holds
// something, written as a server writes it (a member left empty receives
// nothing).
vx_wire::received_payloads payload_bodies(const vxm_payloads& payloads);

// One body as received for `member`.
vx_wire::received_payloads payload_body_of(vx_wire::payload_member member, std::string_view body);

// Decodes `body` into the member of `payloads` the way the client did; the
// exception's text when the body is refused, empty when it decodes.
std::string decode_member(vxm_payloads& payloads, vx_wire::payload_member member, std::string_view body);

}  // namespace archive_oracle
