/*
 * Runs one request against the management service on a private event loop. start checks the host
 * argument and launches resolution, on_resolved builds the TLS context and the client, and run or
 * run_at_most drive io_ until the work ends or a bound passes. A failing step records its verdict
 * through decide and calls give_up, which sets gave_up_ so that late handlers return without
 * acting. outcome prefers that verdict and otherwise asks the client whether the server was
 * reached.
 */
#include "channel/request_exchange.h"

#include <string.h>

#include <exception>
#include <stdexcept>

#include "channel/client_tls.h"
#include "channel/failure_markers.h"
#include "channel/host_argument.h"
#include "channel/host_resolution.h"
#include "channel/server_name.h"

namespace asio = boost::asio;

namespace vx_channel {

namespace {
// How long closing a timed-out exchange may take to drain its handlers.
constexpr std::chrono::seconds drain_bound{1};
}  // namespace

// Sends the exception text, with the requestToServer prefix, to the sink; with no sink set, the
// report is dropped.
void request_exchange::report_exception(const std::exception& e) const {
  if (report_) report_(std::string("VXGUI::requestToServer: ") + e.what());
}

request_exchange::request_exchange() : connect_timer_(io_) {}

request_exchange::~request_exchange() {
  // The resolver's thread must not reach the event loop once it is gone.
  if (resolution_) resolution_->abandon();
  // The request holds the password.
  ::explicit_bzero(request_.data(), request_.capacity());
}

void request_exchange::decide(exchange_status status, std::string subject, std::string reason) {
  verdict_ = status;
  failure_subject_ = std::move(subject);
  failure_reason_ = std::move(reason);
}

// A recorded verdict wins; otherwise reached needs a client that reports the server up. No client,
// as when the bounded run gave up during resolution without a verdict, counts as unreachable.
exchange_status request_exchange::outcome() const {
  if (verdict_) return *verdict_;
  if (client_ && client_->is_server_up()) return exchange_status::reached;
  return exchange_status::unreachable;
}

std::optional<exchange_status> request_exchange::start(const std::string& request,
                                                       const std::string& host) {
  std::string fault;
  const auto target = split_host_argument(host, &fault);
  if (!target) {
    host_fault_ = host_fault::malformed_argument;
    decide(exchange_status::bad_host, host, fault);
    return verdict_;
  }
  request_ = request;
  host_ = host;
  service_ = target->service;
  try {
    resolution_ = host_resolution::start(
        io_, target->host, target->service,
        [this](const boost::system::error_code& error, const vxm_client::endpoint_list& endpoints) {
          on_resolved(error, endpoints);
        });
  } catch (const std::exception& e) {
    decide(exchange_status::bad_host, host, e.what());
    return verdict_;
  }
  return std::nullopt;
}

void request_exchange::on_resolved(const boost::system::error_code& error,
                                   const vxm_client::endpoint_list& endpoints) {
  // The resolution has delivered its result, so it is released first; a later give_up then finds
  // nothing to abandon.
  resolution_.reset();
  if (gave_up_) return;
  unfinished_ = connection_step::connection;
  if (error) {
    // Only an error that the hint helper recognises for this service marks no_service_entry; any
    // other resolver error keeps not_resolved.
    if (const auto hint = missing_service_hint(service_, error)) {
      host_fault_ = host_fault::no_service_entry;
      if (report_) report_(*hint);
    }
    decide(exchange_status::bad_host, host_, error.message());
    return give_up();
  }
  asio::ssl::context* context = nullptr;
  std::optional<key_file_failure> failure;
  // A shared context is prepared in place and reused; otherwise a private sslv23 context lives in
  // tls_ for the exchange's lifetime.
  if (shared_tls_) {
    failure = shared_tls_->prepare(report_);
    context = &shared_tls_->context();
  } else {
    tls_.emplace(asio::ssl::context::sslv23);
    failure = prepare_client_context(*tls_, report_);
    context = &*tls_;
  }
  if (failure) {
    decide(exchange_status::bad_key_file, failure->path, failure->reason);
    return give_up();
  }
  try {
    client_ = std::make_shared<vxm_client>(io_, *context, endpoints);
    client_->report_to(report_);
    if (shared_tls_) client_->use_sessions(shared_tls_->sessions());
    // A name the client refuses to require becomes an exception, so it ends as no_client like a
    // failed construction.
    if (server_name_ && !client_->require_server_name(*server_name_)) {
      throw std::invalid_argument(std::string(server_name_variable) + " is not a usable name: " + *server_name_);
    }
  } catch (const std::exception& e) {
    report_exception(e);
    decide(exchange_status::no_client);
    return give_up();
  }
  client_->set_request(request_);
  // Cancelling the connect timer once the connection settles makes its handler run with an error
  // and do nothing.
  client_->on_connection_settled([this] { connect_timer_.cancel(); });
}

void request_exchange::on_connect_deadline(const boost::system::error_code& error) {
  // A deadline that passed while the connection settled counts for nothing.
  if (error || gave_up_) return;
  // Without a client, resolution is still pending, so unfinished_ keeps name_resolution.
  if (client_) {
    // Nothing pending means the connection settled just before the deadline fired.
    if (!client_->connection_pending()) return;
    unfinished_ = client_->current_step() == vxm_client::step::connecting ? connection_step::connection
                                                                          : connection_step::handshake;
  }
  decide(exchange_status::connect_timed_out);
  give_up();
}

// Setting gave_up_ first makes every handler that runs later return early; the resolution is
// abandoned so its thread stops reaching io_.
void request_exchange::give_up() {
  gave_up_ = true;
  if (resolution_) {
    resolution_->abandon();
    resolution_.reset();
  }
  connect_timer_.cancel();
  if (client_) client_->close();
}

exchange_status request_exchange::run(const std::string& request, const std::string& host,
                                      const exchange_bounds& bounds) {
  // Both bounds start before name resolution does.
  const auto deadline = deadline_after(bounds.whole);
  // Example: connect 2 s and whole 5 s give a timer at start plus 2 s and a run_until at start
  // plus 5 s; an empty deadline leaves that bound off.
  const auto connect_deadline = deadline_after(bounds.connect);
  if (const auto failed = start(request, host)) return *failed;
  if (connect_deadline) {
    connect_timer_.expires_at(*connect_deadline);
    connect_timer_.async_wait([this](const boost::system::error_code& e) { on_connect_deadline(e); });
  }
  try {
    if (deadline) {
      io_.run_until(*deadline);
      // run_until also returns when io_ runs out of work, which stops it; not stopped means the
      // whole deadline passed with work still pending.
      if (!io_.stopped()) {
        // Closing the socket aborts what is pending; the drain lets those
        // handlers finish while the client still exists.
        give_up();
        io_.restart();
        io_.run_for(drain_bound);
        return exchange_status::timed_out;
      }
    } else {
      io_.run();
    }
    if (client_) client_->close();
  } catch (const std::exception& e) {
    report_exception(e);
  }
  return outcome();
}

exchange_status request_exchange::run_at_most(const std::string& request, const std::string& host,
                                              std::chrono::seconds bound,
                                              std::size_t& handlers_run) {
  handlers_run = 0;
  if (const auto failed = start(request, host)) return *failed;
  try {
    // Unlike run, a pending connection or read is left open here; the caller closes the client.
    handlers_run = io_.run_for(bound);
  } catch (const std::exception& e) {
    report_exception(e);
  }
  // Still resolving: nothing was reached.
  if (resolution_) give_up();
  return outcome();
}

}  // namespace vx_channel

namespace VXGUI {

std::shared_ptr<vxm_client> requestToServer(const std::string& request, const std::string& host,
                                            int& status) {
  auto exchange = std::make_shared<vx_channel::request_exchange>();
  std::size_t handlers_run = 0;
  const auto outcome = exchange->run_at_most(request, host, std::chrono::seconds(3), handlers_run);
  // no_client returns without touching status.
  if (outcome == vx_channel::exchange_status::no_client) return nullptr;
  if (outcome != vx_channel::exchange_status::reached || handlers_run == 0) {
    status = 1;
    return nullptr;
  }
  vxm_client* client = exchange->client();
  client->close();
  // A reply that starts with the handshake marker means the client recorded a handshake failure
  // rather than a reply.
  if (client->get_reply().rfind(vx_channel::handshake_failed, 0) == 0) {
    status = 2;
    return nullptr;
  }
  // The returned pointer shares ownership of the whole exchange, so the event
  // loop and the TLS context live as long as the client is used.
  return std::shared_ptr<vxm_client>(exchange, client);
}

}  // namespace VXGUI
