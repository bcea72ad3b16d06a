/*
 * Converts between the decoded payload members held in vxm_payloads and the raw bodies the client
 * keeps. with_member maps a payload_member value to the matching field and calls one generic
 * function on it, so a single lambda serves every member type. From it, member_archive frames one
 * member as a server writes it, and payload_bodies collects a body for each member that holds
 * something. payload_body_of wraps bytes it is given as received, and decode_member runs the
 * decoder into a field, returning any failure as text.
 */
#include "tests/oracle/payload_bodies.h"

#include <exception>
#include <memory>

#include "channel/payload_framing.h"
#include "tests/oracle/payload_decoding.h"

namespace archive_oracle {

namespace {

using vx_wire::payload_member;

// Calls `f` with the member of `payloads` that `member` names.
template <class Payloads, class F>
decltype(auto) with_member(Payloads& p, payload_member member, F&& f) {
  // Each case returns from the function, so only a value outside the listed enumerators reaches
  // the line after the switch.
  switch (member) {
    case payload_member::header_labels: return f(p.header_labels);
    case payload_member::resource_list: return f(p.resource_list);
    case payload_member::restore_parameters: return f(p.restore_parameters);
    case payload_member::backup_parameters: return f(p.backup_parameters);
    case payload_member::catalog: return f(p.catalog);
    case payload_member::crypto_algorithms: return f(p.crypto_algorithms);
    case payload_member::cloud_bucket_list: return f(p.cloud_bucket_list);
    case payload_member::file_listing: return f(p.file_listing);
    case payload_member::entities_desc: return f(p.entities_desc);
    case payload_member::lsscsi_devices: return f(p.lsscsi_devices);
    case payload_member::ext_lsscsi_devices: return f(p.ext_lsscsi_devices);
    case payload_member::mtx_status: return f(p.mtx_status);
    case payload_member::cloud_info: return f(p.cloud_info);
    case payload_member::task_log: return f(p.task_log);
    case payload_member::repositories: return f(p.repositories);
    case payload_member::granular_restore_files: return f(p.granular_restore_files);
    case payload_member::backup_resources: return f(p.backup_resources);
    case payload_member::tape_cartridges: return f(p.tape_cartridges);
    case payload_member::health_check_results: return f(p.health_check_results);
    case payload_member::email_users: return f(p.email_users);
    case payload_member::mailbox_folders: return f(p.mailbox_folders);
    case payload_member::mailbox_messages: return f(p.mailbox_messages);
  }
  // A value matching no case is treated as the task log member.
  return f(p.task_log);
}

// A property tree counts as holding something when it has children or when its root has data of
// its own, so a tree holding only a root value still gets a body.
bool holds_something(const boost::property_tree::ptree& tree) { return !tree.empty() || !tree.data().empty(); }
template <class T>
bool holds_something(const T& value) {
  return !value.empty();
}

}  // namespace

std::string member_archive(const vxm_payloads& payloads, payload_member member) {
  return with_member(payloads, member, [](const auto& value) { return vx_channel::frame_payload(value).body; });
}

vx_wire::received_payloads payload_bodies(const vxm_payloads& payloads) {
  vx_wire::received_payloads bodies;
  // Visits the members by casting each index below payload_member_count to payload_member.
  for (std::size_t i = 0; i < vx_wire::payload_member_count; ++i) {
    const auto member = static_cast<payload_member>(i);
    // A member that is empty gets no body at all, not an empty one.
    if (!with_member(payloads, member, [](const auto& value) { return holds_something(value); })) continue;
    auto body = std::make_shared<vx_wire::payload_body>(member);
    // The body is the framed payload's body part as frame_payload returns it.
    body->append(member_archive(payloads, member));
    bodies.keep(std::move(body));
  }
  return bodies;
}

vx_wire::received_payloads payload_body_of(payload_member member, std::string_view bytes) {
  vx_wire::received_payloads bodies;
  auto body = std::make_shared<vx_wire::payload_body>(member);
  body->append(bytes);
  bodies.keep(std::move(body));
  return bodies;
}

std::string decode_member(vxm_payloads& payloads, payload_member member, std::string_view body) {
  try {
    // The decoder's exception text is the only failure report, and an empty string means the body
    // decoded. After a failure the member may hold a partly decoded value.
    with_member(payloads, member, [&](auto& value) { decode_payload(body.data(), body.size(), value); });
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace archive_oracle
