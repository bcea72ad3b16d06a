#pragma once
// The host argument of a request: a host name or address, optionally with an
// explicit port ("host:port", "[IPv6]:port"). Without a port the management
// service name is resolved; a bare IPv6 literal such as ::1 has no port.

#include <optional>
#include <string>

#include <boost/system/error_code.hpp>

namespace vx_channel {

inline constexpr const char* management_service = "velarion-vxm";

struct host_and_service {
  std::string host;
  std::string service;  // the service name, or the port in plain decimal
};

// Splits `text`; empty when it is malformed ("[::1", "[::1]x", "host:", an
// empty host) or its port is not a number from 1 to 65535. On failure
// `fault`, when given, receives the reason.
std::optional<host_and_service> split_host_argument(const std::string& text,
                                                    std::string* fault = nullptr);

// A hint for an administrator, one line, when resolving `service` failed
// with `error` because the services database has no entry of the management
// service: where the port comes from and how to give it instead. Nothing for
// any other failure, or for an explicit port.
std::optional<std::string> missing_service_hint(const std::string& service,
                                                const boost::system::error_code& error);

}  // namespace vx_channel
