/*
 * Sets one connection's OpenSSL verification parameters to require a server name or address, and
 * recognises the verdicts that report its mismatch.
 */
#include "channel/server_name.h"

#include <boost/asio/ip/address.hpp>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace vx_channel {

bool require_server_name(SSL* ssl, const std::string& name) {
  X509_VERIFY_PARAM* param = ::SSL_get0_param(ssl);
  boost::system::error_code not_an_address;
  // Parsing tells a literal address from a DNS name: an address sets an IP check instead of a host
  // check.
  boost::asio::ip::make_address(name, not_an_address);
  if (!not_an_address) return ::X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) == 1;
  ::X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT | X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return ::X509_VERIFY_PARAM_set1_host(param, name.data(), name.size()) == 1;
}

bool is_server_name_mismatch(long verdict) {
  return verdict == X509_V_ERR_HOSTNAME_MISMATCH || verdict == X509_V_ERR_IP_ADDRESS_MISMATCH;
}

}  // namespace vx_channel
