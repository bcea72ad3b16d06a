#pragma once
// The host part of an http or https URL, and the null addresses.

#include <string>

namespace velarion_common {

// What parse_url learns of a URL. parse_url fills `host` only; `protocol`
// is left as the caller set it.
struct URLData {
  std::string protocol;
  std::string host;
};

// The addresses that stand for "no address".
namespace null_ip_addrs {
inline constexpr char NULL_IPV4_ADDR[] = "0.0.0.0";
inline constexpr char NULL_IPV6_ADDR[] = "::";
}  // namespace null_ip_addrs

// Trims `url`; it must begin with "https://" or "http://" (case-sensitive).
// The host is what follows "://" up to the next "/", cut at its first ":"
// (so a port is dropped). On a known scheme `data.host` receives the host
// and the result is whether it is not empty; on any other text the result
// is false and `data` is unchanged. Never throws (except on memory
// exhaustion) and never logs.
bool parse_url(const std::string& url, URLData& data);

}  // namespace velarion_common
