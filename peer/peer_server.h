#pragma once
// The reference management service: a TLS server that requires a client
// certificate from the installation's authority, reads one request per
// connection and answers it from a scenario.
//
// Each received request is recorded with whether its handshake resumed an
// earlier session. Runs on the event loop it is given; stop() closes the listening socket and
// every open connection so that the loop runs out of work.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "peer/scenario.h"

namespace vx_peer {

struct tls_files {
  std::string certificate;  // the peer's certificate chain (PEM)
  std::string key;          // its private key (PEM)
  std::string authority;    // the authority client certificates must chain to
};

struct peer_options {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: the system picks one
  tls_files files;
  std::string record_path;  // where received requests are appended; empty: nowhere
  // How long a connection may take for its TLS handshake, and then again for
  // its request, before it is closed; zero: for ever.
  std::chrono::seconds deadline{10};
  // The most sessions in progress at once (at least 1). Each costs about
  // 150 KB from its acceptance on; beyond the cap the peer stops accepting
  // and further connections wait in the listen queue until one ends.
  static constexpr std::size_t default_max_sessions = 256;
  std::size_t max_sessions = default_max_sessions;
  // Whether clients may resume an earlier TLS session (TLS 1.3 tickets,
  // TLS 1.2 session identifiers and tickets). off: every handshake is full.
  // fail: sessions are issued, but a handshake that offers one fails, as
  // with a server that lost its ticket keys and mishandles the offer; for
  // testing how clients recover.
  enum class resumption_mode { on, off, fail };
  resumption_mode resumption = resumption_mode::on;
};

class session_registry;

class peer_server {
 public:
  // Binds and listens; throws std::exception with a clear text naming the
  // option (--cert, --record, --listen ...) when the key files cannot be
  // loaded, the record cannot be opened or the address cannot be bound. A
  // new record file is created readable by its owner only: it holds
  // passwords in clear; its lines are request_record_line's.
  peer_server(boost::asio::io_context& io, scenario script, const peer_options& options);
  ~peer_server();
  peer_server(const peer_server&) = delete;
  peer_server& operator=(const peer_server&) = delete;

  // The port actually bound.
  std::uint16_t port() const;

  void stop();

 private:
  void listen(const std::string& address, std::uint16_t port);
  // Accepts the next connection unless the cap is reached; then accepting
  // resumes when a session ends.
  void accept();
  void resume_accepting();
  // Waits before accepting again after a failure (out of descriptors, say),
  // logging only the first failure of a run of them.
  void back_off(const boost::system::error_code& error);

  boost::asio::io_context& io_;
  boost::asio::ssl::context tls_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer accept_retry_;
  std::chrono::milliseconds accept_pause_;
  unsigned accept_failures_ = 0;
  std::size_t max_sessions_;
  bool paused_at_cap_ = false;
  bool cap_reported_ = false;
  std::chrono::seconds deadline_;
  scenario script_;
  std::ofstream record_;
  std::shared_ptr<session_registry> sessions_;
};

}  // namespace vx_peer
