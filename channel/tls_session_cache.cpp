/*
 * Keeps one resumable session per server key in a mutex-guarded map, filled by OpenSSL's
 * new-session callback. attach stores the cache in the context and installs the callback; offer
 * tags each connection with its key so the callback can file the session it receives. store and
 * the destructor release the references the map holds.
 */
#include "channel/tls_session_cache.h"

namespace vx_channel {

namespace {

// Runs when the connection is freed, deleting the key that offer allocated.
extern "C" void free_server_name(void*, void* pointer, CRYPTO_EX_DATA*, int, long, void*) {
  delete static_cast<std::string*>(pointer);
}

// Where a connection keeps the name of its server, and a context its cache.
int connection_index() {
  // A function-local static: one index for the process, created on first use.
  static const int index = ::SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, free_server_name);
  return index;
}

int context_index() {
  static const int index = ::SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

}  // namespace

tls_session_cache::~tls_session_cache() {
  for (auto& entry : sessions_) ::SSL_SESSION_free(entry.second);
}

void tls_session_cache::attach(SSL_CTX* context) {
  ::SSL_CTX_set_ex_data(context, context_index(), this);
  ::SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  ::SSL_CTX_sess_set_new_cb(context, &tls_session_cache::on_new_session);
}

bool tls_session_cache::offer(SSL* ssl, const std::string& server) {
  // The key is attached even when no session is stored yet, so the first handshake's session still
  // gets filed.
  auto* name = new std::string(server);
  if (::SSL_set_ex_data(ssl, connection_index(), name) != 1) {
    delete name;
    return false;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = sessions_.find(server);
  return found != sessions_.end() && ::SSL_set_session(ssl, found->second) == 1;
}

void tls_session_cache::forget(const std::string& server) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = sessions_.find(server);
  if (found == sessions_.end()) return;
  ::SSL_SESSION_free(found->second);
  sessions_.erase(found);
}

std::size_t tls_session_cache::size() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.size();
}

int tls_session_cache::on_new_session(SSL* ssl, SSL_SESSION* session) {
  auto* cache = static_cast<tls_session_cache*>(::SSL_CTX_get_ex_data(::SSL_get_SSL_CTX(ssl), context_index()));
  const auto* server = static_cast<const std::string*>(::SSL_get_ex_data(ssl, connection_index()));
  // Returning 1 tells OpenSSL the cache keeps the session's reference; 0 leaves it with OpenSSL.
  if (cache == nullptr || server == nullptr || ::SSL_SESSION_is_resumable(session) != 1) return 0;
  cache->store(*server, session);
  return 1;
}

void tls_session_cache::store(const std::string& server, SSL_SESSION* session) {
  const std::lock_guard<std::mutex> lock(mutex_);
  SSL_SESSION*& slot = sessions_[server];
  // The newer session replaces the older one, whose reference is released.
  if (slot != nullptr) ::SSL_SESSION_free(slot);
  slot = session;
}

}  // namespace vx_channel
