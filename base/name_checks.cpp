/*
 * Reads the node name from uname, checks host names against a whole-text pattern and checks IP
 * addresses with the Boost.Asio parser.
 */
#include "base/name_checks.h"

#include <sys/utsname.h>

#include <boost/asio/ip/address.hpp>

#include "base/whole_text_pattern.h"

namespace velarion_common {

std::string get_nodename() {
  struct utsname name {};
  ::uname(&name);
  return name.nodename;
}

}  // namespace velarion_common

namespace vx_utils_common {

std::string get_nodename() { return velarion_common::get_nodename(); }

bool is_hostname(const std::string& text) {
  // Compiled once, on the first call; C++11 makes this function-local static initialization
  // thread-safe.
  static const velarion_common::WholeTextPattern pattern(
      "^([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])"
      "(\\.([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9]))*$");
  return pattern.matches(text);
}

bool is_ip_address(const std::string& text) {
  boost::system::error_code error;
  // The error_code overload reports a parse failure instead of throwing, and the parsed address is
  // discarded.
  boost::asio::ip::make_address(text, error);
  return !error;
}

}  // namespace vx_utils_common
