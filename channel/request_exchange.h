#pragma once
// One request and reply with the management service.
//
// The exchange owns the event loop, the TLS context and the client of one
// request; they are created by run() and end with the exchange, the client
// first. Nothing is shared between exchanges.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "channel/vxm_client.h"

namespace vx_channel {

enum class exchange_status {
  reached,      // the reply (and its payload, if any) has been read
  unreachable,  // connect, handshake, write or reading the reply text failed
  timed_out,    // the time limit passed before the exchange ended
  bad_host,     // the host argument is malformed or could not be resolved
  bad_key_file, // a key file could not be loaded
  no_client,    // the client could not be created
};

class request_exchange {
 public:
  request_exchange() = default;
  request_exchange(const request_exchange&) = delete;
  request_exchange& operator=(const request_exchange&) = delete;

  // Resolves `host` (see host_argument.h), builds the TLS context from the
  // key files, sends `request` and runs the event loop on the calling thread
  // until the exchange has ended, or until `time_limit` has passed when it is
  // not zero. The connection is closed on return. Called once.
  exchange_status run(const std::string& request, const std::string& host,
                      std::chrono::seconds time_limit = std::chrono::seconds::zero());

  // The bounded form used by requestToServer: prepares like run() and runs
  // the event loop for at most `bound`, leaving unfinished operations
  // pending. `handlers_run` receives the number of handlers executed.
  exchange_status run_at_most(const std::string& request, const std::string& host,
                              std::chrono::seconds bound, std::size_t& handlers_run);

  // What failed for bad_host and bad_key_file: the host text or the file
  // path, and the reason.
  const std::string& failure_subject() const { return failure_subject_; }
  const std::string& failure_reason() const { return failure_reason_; }

  // The client once run() has created it; null otherwise.
  vxm_client* client() { return client_.get(); }

 private:
  // Resolves, builds the TLS context and the client; a failure status, or
  // nothing when the client is ready to run.
  std::optional<exchange_status> prepare(const std::string& request, const std::string& host);
  exchange_status fail(exchange_status status, std::string subject, std::string reason);

  boost::asio::io_context io_;
  std::optional<boost::asio::ssl::context> tls_;
  std::string failure_subject_;
  std::string failure_reason_;
  std::shared_ptr<vxm_client> client_;  // last member: destroyed first
};

}  // namespace vx_channel

namespace VXGUI {

// The exchange bounded to 3 seconds. Returns the client after a completed
// exchange, or null: `status` becomes 1 when nothing happened within the
// bound or the server was unreachable, 2 when the handshake failed, and is
// left as it was when no client could be created. The returned client keeps
// its event loop and TLS context alive.
std::shared_ptr<vxm_client> requestToServer(const std::string& request, const std::string& host,
                                            int& status);

}  // namespace VXGUI
