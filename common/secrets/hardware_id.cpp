/*
 * Builds a text that describes the machine, from the product UUID or else from host names and the
 * machine id, and returns its HMAC-SHA256 under the compiled-in key in hexadecimal; every overload
 * ends in the three-argument form, which alone reads the sources.
 */
#include "common/secrets/hardware_id.h"

#include <sys/utsname.h>

#include <cctype>
#include <fstream>

#include "common/secrets/crypto.h"
#include "common/secrets/digests.h"
#include "common/secrets/machine_binding_constants.h"

namespace {

// The first line of a file; empty when the file cannot be opened.
std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

std::string identity_digest(const std::string& identity) {
  velarion_common::crypto::sha256_value mac;
  if (!velarion_common::crypto::hmac_sha256(velarion_common::secrets::identity_hmac_key,
                                            velarion_common::secrets::identity_hmac_key_length, identity.data(),
                                            identity.size(), mac)) {
    return {};
  }
  return velarion_common::digest_as_string(mac.data(), mac.size());
}

std::string host_identity(const velarion_common::identity_sources& sources, const std::string& extra) {
  utsname names{};
  // When uname fails, node name and system name are both left out instead of being read from the
  // zeroed struct.
  const bool named = ::uname(&names) == 0;
  // The order of the parts is part of the identity: changing it changes the digest and every key
  // made from it.
  std::string identity = named ? names.nodename : "";
  identity += first_line(sources.machine_id);
  if (named) identity += names.sysname;
  identity += extra;
  return identity;
}

}  // namespace

namespace velarion_common {

std::string hardware_id(const identity_sources& sources, bool use_product_uuid, const std::string& extra) {
  std::string identity;
  if (use_product_uuid) {
    identity = first_line(sources.product_uuid);
    // Upper case, so a UUID read in either letter case gives the same identity.
    for (char& c : identity) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Without the UUID, or when its line is empty, the host text is used; only this path takes
  // extra.
  if (identity.empty()) identity = host_identity(sources, extra);
  return identity_digest(identity);
}

std::string hardware_id(bool use_product_uuid, const std::string& extra) {
  return hardware_id(identity_sources{}, use_product_uuid, extra);
}

std::string hardware_id(bool use_product_uuid) { return hardware_id(use_product_uuid, ""); }

}  // namespace velarion_common

namespace vx_utils_common::server {

std::string hardware_id() { return velarion_common::hardware_id(velarion_common::identity_sources{}, false, ""); }

}  // namespace vx_utils_common::server
