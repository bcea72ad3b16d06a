#pragma once
// The opt-in check of the server's name. By default the server's certificate
// need only chain to the installation's authority, so any certificate that
// authority issued (a client's included) can stand in for the server. With
// VX_COMMAND_SERVER_NAME set, the certificate must also hold that name or
// address among its subject alternative names. The front end reads the
// variable; the exchange receives the name (request_exchange.h).

#include <optional>
#include <string>

#include <openssl/ssl.h>

namespace vx_channel {

inline constexpr char server_name_variable[] = "VX_COMMAND_SERVER_NAME";

// Makes the certificate verification of `ssl`'s handshake fail unless the
// peer's certificate holds `name` among its subject alternative names: an IP
// address entry when `name` is an IPv4 or IPv6 address, else a DNS entry
// (compared without case, a wildcard only as a whole left-most label). The
// subject's common name is never consulted. False when OpenSSL refuses the
// name: the handshake must then not be started.
bool require_server_name(SSL* ssl, const std::string& name);

// Whether a verification verdict is the mismatch of a required name.
bool is_server_name_mismatch(long verdict);

}  // namespace vx_channel
