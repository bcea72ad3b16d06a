#pragma once
// Checks that host names and the installation's service names resolve.
// Each resolves through the system (host table, DNS, services database)
// and reports by its result and the log.

#include <string>
#include <vector>

namespace velarion_common {

// Whether the host of an http(s) URL resolves. False, after an Error, when
// the URL has no host or the host does not resolve.
bool check_service_availability(const std::string& url);

// Whether `host` with `service` (a name of the services database or a
// port number) resolves for TCP. On success, Info "Resolving: <host> - ok"
// when `report` is set; on failure an Error naming the host.
bool check_hostname_resolving(const std::string& host, const std::string& service, bool report);

// Whether every service of `services` resolves on this machine (its node
// name), in order: an Info "Check service <name>... - [ ok ]" for each, and
// for the first that does not an Error, after which the rest are not
// checked. True for an empty list, with nothing logged.
bool check_velarion_services(const std::vector<std::string>& services);

}  // namespace velarion_common
