#pragma once
// The client's TLS context for many exchanges (a batch of requests): the key
// material loaded once, and the newest session of each server offered to the
// next connection to it. A single exchange builds its own context instead.
//
// Thread-safe: exchanges on several threads share one.

#include <mutex>
#include <optional>

#include <boost/asio/ssl/context.hpp>

#include "channel/diagnostic_sink.h"
#include "channel/key_material.h"
#include "channel/tls_session_cache.h"

namespace vx_channel {

// Loads the key material into `tls` and requires a verified server
// certificate: the client side of every exchange. The first failure, or
// nothing.
std::optional<key_file_failure> prepare_client_context(boost::asio::ssl::context& tls,
                                                       const diagnostic_sink& report);

class client_tls {
 public:
  client_tls();
  client_tls(const client_tls&) = delete;
  client_tls& operator=(const client_tls&) = delete;

  // Loads the key files at the first call, when a server has been found to
  // use them with; later calls wait for it and return the same outcome.
  // Warnings of the loading go to the first caller's `report`.
  std::optional<key_file_failure> prepare(const diagnostic_sink& report);

  // The context; use it only after prepare() succeeded.
  boost::asio::ssl::context& context() { return context_; }
  tls_session_cache& sessions() { return sessions_; }

 private:
  tls_session_cache sessions_;  // outlives the context, which refers to it
  boost::asio::ssl::context context_;
  std::once_flag loaded_;
  std::optional<key_file_failure> failure_;
};

}  // namespace vx_channel
