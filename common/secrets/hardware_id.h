#pragma once
// The machine identity digest: HMAC-SHA256, under the library's identity
// key, of a text that describes this machine; 64 lower-case hexadecimal
// digits. Texts encrypted with a key derived from it can be read back only
// on the same machine (same host name, machine id and system name).

#include <string>

namespace velarion_common {

// The files the identity text is read from. The defaults are the system's;
// tests point them at files of their own.
struct identity_sources {
  std::string product_uuid = "/sys/class/dmi/id/product_uuid";
  std::string machine_id = "/etc/machine-id";
};

// With use_product_uuid and a readable, non-empty product UUID, the identity
// text is that UUID's first line in upper case (`extra` is then ignored);
// otherwise it is the node name, the first line of the machine id file (if
// readable), the system name and `extra`, one after the other. Missing
// sources are skipped silently. Empty only if the HMAC itself failed.
std::string hardware_id(bool use_product_uuid, const std::string& extra);
std::string hardware_id(bool use_product_uuid);  // extra ""
std::string hardware_id(const identity_sources& sources, bool use_product_uuid, const std::string& extra);

}  // namespace velarion_common

namespace vx_utils_common::server {

// hardware_id(false, "") of the system's sources.
std::string hardware_id();

}  // namespace vx_utils_common::server
