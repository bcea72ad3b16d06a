/*
 * Resolves host and service names through Boost.Asio's TCP resolver to tell whether the machine is
 * set up for the installation. check_service_availability parses a URL and resolves only its host,
 * getting failures as an error code. check_hostname_resolving and check_velarion_services share
 * the throwing resolve helper and turn its exception into an Error line.
 */
#include "common/host/host_checks.h"

#include <exception>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/current_function.hpp>

#include "base/name_checks.h"
#include "common/text/url.h"
#include "config/quoting.h"
#include "logging/vx_logger.h"

namespace velarion_common {

namespace {

using tcp = boost::asio::ip::tcp;

// Resolves for TCP; throws boost::system::system_error when it cannot.
tcp::resolver::results_type resolve(const std::string& host, const std::string& service) {
  // Each call builds its own io_context, which the resolver needs for construction; the
  // synchronous resolve does not run it.
  boost::asio::io_context context;
  tcp::resolver resolver(context);
  return resolver.resolve(host, service);
}

}  // namespace

bool check_service_availability(const std::string& url) {
  URLData data;
  if (!parse_url(url, data)) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": unable to get hostname from url: "
                                  << velarion::as_quoted_single(url) << std::endl;
    return false;
  }
  boost::asio::io_context context;
  tcp::resolver resolver(context);
  boost::system::error_code error;
  // Service "0" is a numeric port, so only the host name is looked up and the services database
  // plays no part.
  const auto results = resolver.resolve(data.host, "0", error);
  // An empty result set counts as failure even without an error code; the message then has no
  // error text.
  if (error || results.empty()) {
    VxLogWrapper log(VxLogLvl::Error);
    log << BOOST_CURRENT_FUNCTION << ": unable to resolve host: " << velarion::as_quoted_single(data.host);
    if (error) log << "; error msg = " << error.message();
    log << std::endl;
    return false;
  }
  return true;
}

bool check_hostname_resolving(const std::string& host, const std::string& service, bool report) {
  try {
    // The result is discarded; only whether the call throws matters.
    resolve(host, service);
    if (report) VxLogWrapper(VxLogLvl::Info) << "Resolving: " << host << " - ok" << std::endl;
    return true;
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Error) << "Can't resolve hostname: " << velarion::as_quoted(host) << "."
                                  << " You must define it in /etc/hosts or in DNS: " << e.what() << std::endl;
    return false;
  }
}

bool check_velarion_services(const std::vector<std::string>& services) {
  // Every service is resolved together with this machine's node name, so a failure can come from
  // the node name as well as from the services entry.
  const std::string node = get_nodename();
  for (const std::string& service : services) {
    // The text is built before the try, so the failure line and the success line share the same
    // prefix.
    std::string text = "Check service " + service + "...";
    try {
      resolve(node, service);
    } catch (const std::exception& e) {
      text += "[ failed ] (" + std::string(e.what()) + ")!\n" +
              "Check /etc/services or run vx_init to make required records in it";
      VxLogWrapper(VxLogLvl::Error) << text << std::endl;
      return false;
    }
    VxLogWrapper(VxLogLvl::Info) << text << " - [ ok ]" << std::endl;
  }
  return true;
}

}  // namespace velarion_common
