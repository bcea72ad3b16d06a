#include "peer/peer_server.h"

#include <array>
#include <iostream>
#include <set>
#include <stdexcept>

#include <boost/asio/read.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

namespace vx_peer {

namespace asio = boost::asio;
using asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {
constexpr const char* unknown_request_reply = "UNKNOWN REQUEST";
}

class session;

// The open connections, so that stop() can close them.
class session_registry {
 public:
  void add(const std::shared_ptr<session>& s) { sessions_.insert(s); }
  void remove(const std::shared_ptr<session>& s) { sessions_.erase(s); }
  void close_all();

 private:
  std::set<std::shared_ptr<session>> sessions_;
};

// One connection: handshake, one request, the scripted answer.
class session : public std::enable_shared_from_this<session> {
 public:
  session(tcp::socket socket, asio::ssl::context& tls, const scenario& script,
          std::ofstream& record, std::shared_ptr<session_registry> registry)
      : stream_(std::move(socket), tls),
        timer_(stream_.get_executor()),
        script_(script),
        record_(record),
        registry_(std::move(registry)) {}

  void start() {
    registry_->add(shared_from_this());
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](const error_code& e) { self->on_handshake(e); });
  }

  void close() {
    error_code ignored;
    timer_.cancel();
    stream_.lowest_layer().close(ignored);
  }

 private:
  void finish() {
    close();
    registry_->remove(shared_from_this());
  }

  void on_handshake(const error_code& error) {
    if (error) {
      std::cerr << "vxm_peer: handshake failed: " << error.message() << '\n';
      return finish();
    }
    if (script_.on_connect == connect_action::close_after_handshake) return finish();
    stream_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const error_code& e,
                                                                              std::size_t n) {
      self->on_request(e, n);
    });
  }

  void on_request(const error_code& error, std::size_t bytes) {
    if (error) return finish();
    const std::string request(buffer_.data(), bytes);
    if (record_.is_open()) {
      record_ << boost::json::serialize(boost::json::object{{"request", request}}) << '\n';
      record_.flush();
    }
    entry_ = script_.find(request);
    if (entry_ == nullptr) {
      reply_ = unknown_request_reply;
      return send_reply();
    }
    reply_ = entry_->reply;
    switch (entry_->action) {
      case entry_action::close:
        return finish();
      case entry_action::never_answer:
        return wait_for_close();
      case entry_action::reply:
        break;
    }
    if (entry_->delay.count() > 0) {
      timer_.expires_after(entry_->delay);
      timer_.async_wait([self = shared_from_this()](const error_code& e) {
        if (e) return self->finish();
        self->send_reply();
      });
      return;
    }
    send_reply();
  }

  // The reply text goes out alone in its own write, so it fills the first
  // TLS record that the client reads.
  void send_reply() {
    asio::async_write(stream_, asio::buffer(reply_),
                      [self = shared_from_this()](const error_code& e, std::size_t) {
                        if (e) return self->finish();
                        self->send_payload_header();
                      });
  }

  void send_payload_header() {
    if (entry_ == nullptr || !entry_->payload) return after_reply();
    asio::async_write(stream_, asio::buffer(entry_->payload->header),
                      [self = shared_from_this()](const error_code& e, std::size_t) {
                        if (e) return self->finish();
                        self->send_payload_body();
                      });
  }

  void send_payload_body() {
    const payload_bytes& payload = *entry_->payload;
    const std::size_t length =
        payload.cut_body_at ? std::min(*payload.cut_body_at, payload.body.size()) : payload.body.size();
    asio::async_write(stream_, asio::buffer(payload.body.data(), length),
                      [self = shared_from_this()](const error_code& e, std::size_t) {
                        if (e || self->entry_->payload->cut_body_at) return self->finish();
                        self->after_reply();
                      });
  }

  void after_reply() {
    if (entry_ == nullptr || !entry_->close_after_reply) return wait_for_close();
    stream_.async_shutdown([self = shared_from_this()](const error_code&) { self->finish(); });
  }

  // Keeps the connection until the client closes it.
  void wait_for_close() {
    stream_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const error_code& e, std::size_t) {
                              if (e) return self->finish();
                              self->wait_for_close();
                            });
  }

  asio::ssl::stream<tcp::socket> stream_;
  asio::steady_timer timer_;
  const scenario& script_;
  std::ofstream& record_;
  std::shared_ptr<session_registry> registry_;
  std::array<char, 64 * 1024> buffer_{};
  const scenario_entry* entry_ = nullptr;
  std::string reply_;
};

void session_registry::close_all() {
  // Closing completes the pending operations, whose handlers then unregister.
  for (const auto& s : std::set<std::shared_ptr<session>>(sessions_)) s->close();
}

namespace {

void load_tls_files(asio::ssl::context& tls, const tls_files& files) {
  error_code error;
  auto check = [&](const std::string& path) {
    if (error) throw std::runtime_error("cannot load " + path + ": " + error.message());
  };
  tls.use_certificate_chain_file(files.certificate, error);
  check(files.certificate);
  tls.use_private_key_file(files.key, asio::ssl::context::pem, error);
  check(files.key);
  tls.load_verify_file(files.authority, error);
  check(files.authority);
  tls.set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
}

}  // namespace

peer_server::peer_server(asio::io_context& io, scenario script, const peer_options& options)
    : io_(io),
      tls_(asio::ssl::context::tls_server),
      acceptor_(io),
      script_(std::move(script)),
      sessions_(std::make_shared<session_registry>()) {
  load_tls_files(tls_, options.files);
  if (!options.record_path.empty()) {
    record_.open(options.record_path, std::ios::app | std::ios::binary);
    if (!record_) throw std::runtime_error("cannot open " + options.record_path + " for appending");
  }
  const tcp::endpoint endpoint(asio::ip::make_address(options.address), options.port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen();
  accept();
}

peer_server::~peer_server() { stop(); }

std::uint16_t peer_server::port() const { return acceptor_.local_endpoint().port(); }

void peer_server::stop() {
  error_code ignored;
  acceptor_.close(ignored);
  sessions_->close_all();
}

void peer_server::accept() {
  acceptor_.async_accept([this](const error_code& error, tcp::socket socket) {
    if (error) {
      if (error == asio::error::operation_aborted) return;
      std::cerr << "vxm_peer: accept failed: " << error.message() << '\n';
    } else {
      std::make_shared<session>(std::move(socket), tls_, script_, record_, sessions_)->start();
    }
    if (acceptor_.is_open()) accept();
  });
}

}  // namespace vx_peer
