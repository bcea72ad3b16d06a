#pragma once
// The newest TLS session of each server, for a client that connects to the
// same server again and again (a batch of requests): offering it lets the
// server resume the session (a TLS 1.3 ticket, a TLS 1.2 session) instead of
// a full handshake with its certificate checks and signatures.
//
// A session comes only from a handshake that succeeded, and so passed the
// certificate checks of its context (the authority, and the required name
// when one is set); it is offered only to the server it came from, as the
// caller names it (the address and port connected to and the required name).
// Thread-safe: the connections of a batch run on several threads.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include <openssl/ssl.h>

namespace vx_channel {

class tls_session_cache {
 public:
  tls_session_cache() = default;
  // Frees the stored sessions.
  ~tls_session_cache();
  tls_session_cache(const tls_session_cache&) = delete;
  tls_session_cache& operator=(const tls_session_cache&) = delete;

  // Makes the client context `context` hand the sessions of its connections
  // to this cache (client caching without OpenSSL's internal store). The
  // cache must outlive every connection made on the context.
  void attach(SSL_CTX* context);

  // Before the handshake of `ssl`: offers the newest session stored for
  // `server`, and has the sessions that `ssl` receives stored under
  // `server`. True when a session was offered.
  bool offer(SSL* ssl, const std::string& server);

  // Drops the session stored for `server` (its offer ended in a failed
  // handshake).
  void forget(const std::string& server);

  // How many servers have a stored session.
  std::size_t size() const;

 private:
  static int on_new_session(SSL* ssl, SSL_SESSION* session);
  // Takes over the caller's reference to `session`.
  void store(const std::string& server, SSL_SESSION* session);

  mutable std::mutex mutex_;
  std::map<std::string, SSL_SESSION*> sessions_;
};

}  // namespace vx_channel
