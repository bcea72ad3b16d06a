#pragma once
// The reference management service: a TLS server that requires a client
// certificate from the installation's authority, reads one request per
// connection and answers it from a scenario.
//
// Runs on the event loop it is given; stop() closes the listening socket and
// every open connection so that the loop runs out of work.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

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
};

class session_registry;

class peer_server {
 public:
  // Binds and listens; throws std::exception with a clear text when the key
  // files cannot be loaded or the address cannot be bound.
  peer_server(boost::asio::io_context& io, scenario script, const peer_options& options);
  ~peer_server();
  peer_server(const peer_server&) = delete;
  peer_server& operator=(const peer_server&) = delete;

  // The port actually bound.
  std::uint16_t port() const;

  void stop();

 private:
  void accept();

  boost::asio::io_context& io_;
  boost::asio::ssl::context tls_;
  boost::asio::ip::tcp::acceptor acceptor_;
  scenario script_;
  std::ofstream record_;
  std::shared_ptr<session_registry> sessions_;
};

}  // namespace vx_peer
