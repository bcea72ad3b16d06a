/*
 * Splits a request's host argument into a host and a service, and falls back to the management
 * service name when no port is given. Ports are checked here as plain decimal, so only 1 to 65535
 * reaches the resolver. missing_service_hint explains the one resolver failure that the fallback
 * can cause.
 */
#include "channel/host_argument.h"

#include <algorithm>

#include <boost/asio/error.hpp>

namespace vx_channel {

namespace {

constexpr const char* malformed = "not a host name, an address, host:port or [address]:port";
constexpr const char* bad_port = "the port must be a number from 1 to 65535";

// The port in plain decimal, or nothing. A service name is refused too: a
// number out of range would otherwise reach the resolver, which wraps it.
std::optional<std::string> parse_port(const std::string& text) {
  if (text.empty()) return std::nullopt;
  unsigned long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checked after each digit, so a long run of nines stops at the fifth digit (99999) before
    // value can grow further.
    if (value > 65535) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  // Rebuilt from the number, so leading zeros are dropped: "0080" becomes "80".
  return std::to_string(value);
}

std::optional<host_and_service> refuse(std::string* fault, const char* reason) {
  if (fault != nullptr) *fault = reason;
  return std::nullopt;
}

std::optional<host_and_service> with_port(std::string host, const std::string& port_text,
                                          std::string* fault) {
  auto port = parse_port(port_text);
  if (!port) return refuse(fault, bad_port);
  return host_and_service{std::move(host), std::move(*port)};
}

}  // namespace

std::optional<host_and_service> split_host_argument(const std::string& text, std::string* fault) {
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    // close == 1 is "[]", an empty host.
    if (close == std::string::npos || close == 1) return refuse(fault, malformed);
    std::string host = text.substr(1, close - 1);
    // "[::1]" alone gives the bracketed address with the management service.
    if (close + 1 == text.size()) return host_and_service{host, management_service};
    if (text[close + 1] != ':' || close + 2 == text.size()) return refuse(fault, malformed);
    return with_port(std::move(host), text.substr(close + 2), fault);
  }
  // Exactly one colon means host:port; two or more is an unbracketed IPv6 literal such as ::1,
  // which is taken whole as the host below.
  if (std::count(text.begin(), text.end(), ':') == 1) {
    const auto colon = text.find(':');
    // ":80" (no host) and "host:" (no port) are refused here.
    if (colon == 0 || colon + 1 == text.size()) return refuse(fault, malformed);
    return with_port(text.substr(0, colon), text.substr(colon + 1), fault);
  }
  // Reached only without a leading bracket and without a single colon, so the empty text needs its
  // own check.
  if (text.empty()) return refuse(fault, malformed);
  return host_and_service{text, management_service};
}

std::optional<std::string> missing_service_hint(const std::string& service,
                                                const boost::system::error_code& error) {
  if (service != management_service || error != boost::asio::error::service_not_found) return std::nullopt;
  return std::string("Hint: the port is that of the service ") + management_service +
         " in /etc/services, which has no such entry; add one, or give the port as host:port";
}

}  // namespace vx_channel
