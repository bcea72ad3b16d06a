#include "peer/peer_server.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <stdexcept>

#include <boost/asio/read.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <openssl/ssl.h>

#include <fcntl.h>
#include <unistd.h>

#include "peer/request_record.h"

namespace vx_peer {

namespace asio = boost::asio;
using asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {
constexpr const char* unknown_request_reply = "UNKNOWN REQUEST";
// Pauses between attempts to accept after a failure: short at first, since
// a descriptor may come free at any moment, never long.
constexpr std::chrono::milliseconds first_accept_pause{20};
constexpr std::chrono::milliseconds longest_accept_pause{500};
}

class session;

// The open connections, so that stop() can close them and the server can
// count them against its cap.
class session_registry {
 public:
  void add(const std::shared_ptr<session>& s) { sessions_.insert(s); }
  void remove(const std::shared_ptr<session>& s) {
    if (sessions_.erase(s) != 0 && on_removed_) on_removed_();
  }
  std::size_t size() const { return sessions_.size(); }
  // `removed` runs on the event loop after each session has ended; empty:
  // nothing runs.
  void on_removed(std::function<void()> removed) { on_removed_ = std::move(removed); }
  void close_all();

 private:
  std::set<std::shared_ptr<session>> sessions_;
  std::function<void()> on_removed_;
};

// One connection: handshake, one request, the scripted answer.
class session : public std::enable_shared_from_this<session> {
 public:
  session(tcp::socket socket, asio::ssl::context& tls, const scenario& script,
          std::ofstream& record, std::shared_ptr<session_registry> registry,
          std::chrono::seconds deadline)
      : stream_(std::move(socket), tls),
        timer_(stream_.get_executor()),
        deadline_timer_(stream_.get_executor()),
        script_(script),
        record_(record),
        registry_(std::move(registry)),
        deadline_(deadline) {}

  void start() {
    registry_->add(shared_from_this());
    arm_deadline("no TLS handshake");
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](const error_code& e) { self->on_handshake(e); });
  }

  void close() {
    error_code ignored;
    timer_.cancel();
    deadline_timer_.cancel();
    stream_.lowest_layer().close(ignored);
  }

 private:
  void finish() {
    close();
    registry_->remove(shared_from_this());
  }

  // Closes the connection unless the step that follows ends within the
  // deadline; `missing` names that step in the log.
  void arm_deadline(const char* missing) {
    if (deadline_.count() <= 0) return;
    deadline_timer_.expires_after(deadline_);
    deadline_timer_.async_wait([self = shared_from_this(), missing](const error_code& e) {
      if (e) return;
      std::cerr << "vxm_peer: connection closed: " << missing << " within " << self->deadline_.count()
                << " s\n";
      self->expired_ = true;
      // The pending operation completes with an error and finishes the session.
      self->close();
    });
  }

  void on_handshake(const error_code& error) {
    if (error) {
      if (!expired_) std::cerr << "vxm_peer: handshake failed: " << error.message() << '\n';
      return finish();
    }
    resumed_ = ::SSL_session_reused(stream_.native_handle()) == 1;
    if (script_.on_connect == connect_action::close_after_handshake) return finish();
    arm_deadline("no request");
    stream_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const error_code& e,
                                                                              std::size_t n) {
      self->on_request(e, n);
    });
  }

  void on_request(const error_code& error, std::size_t bytes) {
    if (error) return finish();
    deadline_timer_.cancel();
    const std::string request(buffer_.data(), bytes);
    if (record_.is_open()) {
      record_ << request_record_line(request, resumed_);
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
  asio::steady_timer deadline_timer_;
  const scenario& script_;
  std::ofstream& record_;
  std::shared_ptr<session_registry> registry_;
  std::chrono::seconds deadline_;
  bool expired_ = false;
  bool resumed_ = false;  // the handshake resumed an earlier session
  std::array<char, 64 * 1024> buffer_{};
  const scenario_entry* entry_ = nullptr;
  std::string reply_;
};

void session_registry::close_all() {
  // Closing completes the pending operations, whose handlers then unregister.
  for (const auto& s : std::set<std::shared_ptr<session>>(sessions_)) s->close();
}

namespace {

// Clients present their certificate only in a full handshake; a resumed one
// stands on the session of that handshake. OpenSSL refuses to resume
// sessions of a server that verifies its clients unless they carry this
// context.
constexpr unsigned char session_context[] = "vxm_peer";

// A client hello that offers a session: a TLS 1.3 pre-shared key, or a
// TLS 1.2 session ticket that is not empty. (The session identifier says
// nothing: TLS 1.3 clients send a random one.)
extern "C" int fail_offered_sessions(SSL* ssl, int* alert, void*) {
  const unsigned char* data = nullptr;
  std::size_t length = 0;
  const bool psk = ::SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_psk, &data, &length) == 1;
  const bool ticket = ::SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_session_ticket, &data, &length) == 1 && length > 0;
  if (!psk && !ticket) return SSL_CLIENT_HELLO_SUCCESS;
  *alert = SSL_AD_HANDSHAKE_FAILURE;
  return SSL_CLIENT_HELLO_ERROR;
}

void set_resumption(asio::ssl::context& tls, peer_options::resumption_mode mode) {
  SSL_CTX* context = tls.native_handle();
  if (mode != peer_options::resumption_mode::off) {
    ::SSL_CTX_set_session_id_context(context, session_context, sizeof session_context - 1);
    if (mode == peer_options::resumption_mode::fail) {
      ::SSL_CTX_set_client_hello_cb(context, fail_offered_sessions, nullptr);
    }
    return;
  }
  ::SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
  ::SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
  ::SSL_CTX_set_num_tickets(context, 0);
}

void load_tls_files(asio::ssl::context& tls, const tls_files& files) {
  error_code error;
  auto check = [&](const char* option, const std::string& path) {
    if (error) throw std::runtime_error(std::string(option) + " " + path + ": cannot be loaded: " + error.message());
  };
  tls.use_certificate_chain_file(files.certificate, error);
  check("--cert", files.certificate);
  tls.use_private_key_file(files.key, asio::ssl::context::pem, error);
  check("--key", files.key);
  tls.load_verify_file(files.authority, error);
  check("--ca", files.authority);
  tls.set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
}

// Creates the record with mode 0600 when it does not exist yet, before a byte
// is written; an existing file keeps its mode.
void create_private_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::runtime_error("--record " + path + ": cannot be opened for appending: " + std::strerror(errno));
  }
  ::close(fd);
}

}  // namespace

peer_server::peer_server(asio::io_context& io, scenario script, const peer_options& options)
    : io_(io),
      tls_(asio::ssl::context::tls_server),
      acceptor_(io),
      accept_retry_(io),
      accept_pause_(first_accept_pause),
      max_sessions_(std::max<std::size_t>(options.max_sessions, 1)),
      deadline_(options.deadline),
      script_(std::move(script)),
      sessions_(std::make_shared<session_registry>()) {
  load_tls_files(tls_, options.files);
  set_resumption(tls_, options.resumption);
  sessions_->on_removed([this] { resume_accepting(); });
  if (!options.record_path.empty()) {
    create_private_file(options.record_path);
    record_.open(options.record_path, std::ios::app | std::ios::binary);
    if (!record_) throw std::runtime_error("--record " + options.record_path + ": cannot be opened for appending");
  }
  listen(options.address, options.port);
  accept();
}

void peer_server::listen(const std::string& address, std::uint16_t port) {
  // Messages name the options and the system's reason alone: a
  // system_error's what() adds the library's source location.
  error_code error;
  const auto ip = asio::ip::make_address(address, error);
  if (error) throw std::runtime_error("--listen " + address + ": not an IP address (host names are not looked up)");
  const tcp::endpoint endpoint(ip, port);
  const auto fail = [&](const char* step) {
    return std::runtime_error("--listen " + address + " --port " + std::to_string(port) + ": cannot " + step + ": " +
                              error.message());
  };
  acceptor_.open(endpoint.protocol(), error);
  if (error) throw fail("open a socket");
  acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
  if (error) throw fail("set SO_REUSEADDR");
  acceptor_.bind(endpoint, error);
  if (error) throw fail("bind");
  acceptor_.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw fail("listen");
}

peer_server::~peer_server() { stop(); }

std::uint16_t peer_server::port() const { return acceptor_.local_endpoint().port(); }

void peer_server::stop() {
  error_code ignored;
  acceptor_.close(ignored);
  accept_retry_.cancel();
  // The sessions' last handlers may run after the server is gone.
  sessions_->on_removed(nullptr);
  sessions_->close_all();
}

void peer_server::accept() {
  if (sessions_->size() >= max_sessions_) {
    // Accepting now would allocate a session for every connection that
    // comes, however many; the kernel's listen queue holds them instead.
    paused_at_cap_ = true;
    if (!cap_reported_) {
      cap_reported_ = true;
      std::cerr << "vxm_peer: " << sessions_->size()
                << " sessions in progress, the most allowed (--max-sessions): further connections wait"
                   " until one ends; later pauses are not logged\n";
    }
    return;
  }
  acceptor_.async_accept([this](const error_code& error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) return back_off(error);
    accept_failures_ = 0;
    accept_pause_ = first_accept_pause;
    // Each answer goes out at once: without this the TLS close that follows
    // a reply waits for the acknowledgement of the reply, which a client
    // delays by up to 40 ms (Nagle's rule meeting delayed acknowledgements).
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<session>(std::move(socket), tls_, script_, record_, sessions_, deadline_)->start();
    if (acceptor_.is_open()) accept();
  });
}

void peer_server::resume_accepting() {
  if (!paused_at_cap_ || !acceptor_.is_open()) return;
  paused_at_cap_ = false;
  accept();
}

void peer_server::back_off(const error_code& error) {
  // Retrying at once would spin as long as the cause lasts (no descriptor
  // comes free until a connection ends), with a log line per attempt.
  if (accept_failures_++ == 0) {
    std::cerr << "vxm_peer: accept failed: " << error.message()
              << "; retrying with pauses, further failures are not logged\n";
  }
  accept_retry_.expires_after(accept_pause_);
  accept_pause_ = std::min(accept_pause_ * 2, longest_accept_pause);
  accept_retry_.async_wait([this](const error_code& e) {
    if (!e && acceptor_.is_open()) accept();
  });
}

}  // namespace vx_peer
