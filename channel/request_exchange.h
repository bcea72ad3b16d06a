#pragma once
// One request and reply with the management service.
//
// The exchange owns the event loop, the TLS context and the client of one
// request; they are created by run() and end with the exchange, the client
// first. Nothing is shared between exchanges, unless the caller shares a TLS
// context between them (share_tls).

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "channel/diagnostic_sink.h"
#include "channel/exchange_bounds.h"
#include "channel/vxm_client.h"

namespace vx_channel {

class client_tls;
class host_resolution;

enum class exchange_status {
  reached,            // the reply (and its payload, if any) has been read
  unreachable,        // connect, handshake, write or reading the reply text failed
  timed_out,          // the bound on the whole exchange passed before it ended
  connect_timed_out,  // the server was not reached within the connect bound
  bad_host,           // the host argument is malformed or could not be resolved
  bad_key_file,       // a key file could not be loaded
  no_client,          // the client could not be created
};

// The steps of reaching the server, for connect_timed_out.
enum class connection_step { name_resolution, connection, handshake };

// What gave no address, for bad_host.
enum class host_fault {
  malformed_argument,  // the host argument itself (split_host_argument), its port included
  no_service_entry,    // no port given, and the services database has no management service
  not_resolved,        // the resolver found nothing, failed, or could not be started
};

class request_exchange {
 public:
  request_exchange();
  ~request_exchange();
  request_exchange(const request_exchange&) = delete;
  request_exchange& operator=(const request_exchange&) = delete;

  // Resolves `host` (see host_argument.h), builds the TLS context from the
  // key files, sends `request` and runs the event loop on the calling thread
  // until the exchange has ended or one of `bounds` has passed; name
  // resolution counts against both. The server's certificate must hold the
  // name that VX_COMMAND_SERVER_NAME gives, when set (server_name.h). The
  // connection is closed on return. Called once.
  exchange_status run(const std::string& request, const std::string& host,
                      const exchange_bounds& bounds = {});

  // Where the exchange's warnings and hints go (a key that others may read,
  // a missing services entry, an exception out of the event loop); standard
  // error unless replaced before run().
  void report_to(diagnostic_sink sink) { report_ = std::move(sink); }

  // Uses `shared` (its key material, its sessions) instead of building a TLS
  // context of its own; before run().
  void share_tls(std::shared_ptr<client_tls> shared) { shared_tls_ = std::move(shared); }

  // Requires the server's certificate to hold `name` (server_name.h); none:
  // the chain to the authority suffices. Before run(); an unusable name ends
  // the exchange without a client.
  void require_server_name(std::optional<std::string> name) { server_name_ = std::move(name); }

  // The bounded form used by requestToServer: prepares like run() and runs
  // the event loop for at most `bound`, leaving unfinished operations
  // pending. `handlers_run` receives the number of handlers executed.
  exchange_status run_at_most(const std::string& request, const std::string& host,
                              std::chrono::seconds bound, std::size_t& handlers_run);

  // What failed for bad_host and bad_key_file: the host text or the file
  // path, and the reason.
  const std::string& failure_subject() const { return failure_subject_; }
  const std::string& failure_reason() const { return failure_reason_; }
  // The step that had not finished for connect_timed_out.
  connection_step unfinished_step() const { return unfinished_; }
  // What gave no address for bad_host.
  vx_channel::host_fault host_fault() const { return host_fault_; }

  // The client once the host has been resolved and the key files loaded;
  // null before and when that failed.
  vxm_client* client() { return client_.get(); }

 private:
  // Checks the host argument and starts resolving it; a failure status, or
  // nothing when the exchange is under way.
  std::optional<exchange_status> start(const std::string& request, const std::string& host);
  // Builds the TLS context and the client once the host is resolved.
  void on_resolved(const boost::system::error_code& error,
                   const vxm_client::endpoint_list& endpoints);
  void on_connect_deadline(const boost::system::error_code& error);
  // Stops whatever is pending: the resolution, the connect bound, the
  // connection.
  void give_up();
  void decide(exchange_status status, std::string subject = {}, std::string reason = {});
  void report_exception(const std::exception& e) const;
  exchange_status outcome() const;

  boost::asio::io_context io_;
  boost::asio::steady_timer connect_timer_;
  std::shared_ptr<host_resolution> resolution_;
  std::optional<boost::asio::ssl::context> tls_;
  std::shared_ptr<client_tls> shared_tls_;  // outlives the client
  std::optional<std::string> server_name_;
  std::string request_;
  std::string host_;
  std::string service_;
  diagnostic_sink report_ = write_to_standard_error;
  bool gave_up_ = false;
  // Decided by the exchange itself rather than by the client's outcome.
  std::optional<exchange_status> verdict_;
  connection_step unfinished_ = connection_step::name_resolution;
  vx_channel::host_fault host_fault_ = host_fault::not_resolved;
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
