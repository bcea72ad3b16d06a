#include "channel/request_exchange.h"

#include <exception>
#include <iostream>

#include <boost/asio/ip/tcp.hpp>

#include "channel/failure_markers.h"
#include "channel/host_argument.h"
#include "config/install_root.h"
#include "config/key_files.h"

namespace asio = boost::asio;

namespace vx_channel {

namespace {
// How long closing a timed-out exchange may take to drain its handlers.
constexpr std::chrono::seconds drain_bound{1};

void report_exception(const std::exception& e) {
  std::cerr << "VXGUI::requestToServer: " << e.what() << '\n';
}
}  // namespace

exchange_status request_exchange::fail(exchange_status status, std::string subject,
                                       std::string reason) {
  failure_subject_ = std::move(subject);
  failure_reason_ = std::move(reason);
  return status;
}

std::optional<exchange_status> request_exchange::prepare(const std::string& request,
                                                         const std::string& host) {
  const auto target = split_host_argument(host);
  if (!target) {
    return fail(exchange_status::bad_host, host,
                "not a host name, an address, host:port or [address]:port");
  }
  asio::ip::tcp::resolver resolver(io_);
  boost::system::error_code error;
  const auto endpoints = resolver.resolve(target->host, target->service, error);
  if (error) return fail(exchange_status::bad_host, host, error.message());

  tls_.emplace(asio::ssl::context::sslv23);
  const std::string authority = velarion::install_path(velarion::key_files::trusted_authority);
  const std::string certificate = velarion::install_path(velarion::key_files::client_certificate);
  const std::string key = velarion::install_path(velarion::key_files::client_key);
  tls_->load_verify_file(authority, error);
  if (error) return fail(exchange_status::bad_key_file, authority, error.message());
  tls_->use_certificate_chain_file(certificate, error);
  if (error) return fail(exchange_status::bad_key_file, certificate, error.message());
  tls_->use_private_key_file(key, asio::ssl::context::pem, error);
  if (error) return fail(exchange_status::bad_key_file, key, error.message());
  tls_->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);

  try {
    client_ = std::make_shared<vxm_client>(io_, *tls_, endpoints);
  } catch (const std::exception& e) {
    report_exception(e);
    return exchange_status::no_client;
  }
  client_->set_request(request);
  return std::nullopt;
}

exchange_status request_exchange::run(const std::string& request, const std::string& host,
                                      std::chrono::seconds time_limit) {
  if (const auto failed = prepare(request, host)) return *failed;
  try {
    if (time_limit.count() > 0) {
      io_.run_for(time_limit);
      if (!io_.stopped()) {
        // Closing the socket aborts what is pending; the drain lets those
        // handlers finish while the client still exists.
        client_->close();
        io_.restart();
        io_.run_for(drain_bound);
        return exchange_status::timed_out;
      }
    } else {
      io_.run();
    }
    client_->close();
  } catch (const std::exception& e) {
    report_exception(e);
  }
  return client_->is_server_up() ? exchange_status::reached : exchange_status::unreachable;
}

exchange_status request_exchange::run_at_most(const std::string& request, const std::string& host,
                                              std::chrono::seconds bound,
                                              std::size_t& handlers_run) {
  handlers_run = 0;
  if (const auto failed = prepare(request, host)) return *failed;
  try {
    handlers_run = io_.run_for(bound);
  } catch (const std::exception& e) {
    report_exception(e);
  }
  return client_->is_server_up() ? exchange_status::reached : exchange_status::unreachable;
}

}  // namespace vx_channel

namespace VXGUI {

std::shared_ptr<vxm_client> requestToServer(const std::string& request, const std::string& host,
                                            int& status) {
  auto exchange = std::make_shared<vx_channel::request_exchange>();
  std::size_t handlers_run = 0;
  const auto outcome = exchange->run_at_most(request, host, std::chrono::seconds(3), handlers_run);
  if (outcome == vx_channel::exchange_status::no_client) return nullptr;
  if (outcome != vx_channel::exchange_status::reached || handlers_run == 0) {
    status = 1;
    return nullptr;
  }
  vxm_client* client = exchange->client();
  client->close();
  if (client->get_reply().rfind(vx_channel::handshake_failed, 0) == 0) {
    status = 2;
    return nullptr;
  }
  // The returned pointer shares ownership of the whole exchange, so the event
  // loop and the TLS context live as long as the client is used.
  return std::shared_ptr<vxm_client>(exchange, client);
}

}  // namespace VXGUI
