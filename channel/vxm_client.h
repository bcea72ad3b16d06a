#pragma once
// The asynchronous TLS client of one management exchange.
//
// It connects to the first reachable endpoint, hand-shakes as TLS client,
// writes the request, reads the reply text (at most 1024 bytes) and, after a
// payload keyword, one serialized payload, which it keeps whole for the
// keyword's member of `payloads` once it has checked that the body is a
// valid archive of the member's type. Outcomes are state, never exceptions: `server_up` says whether
// the server was reached and a failure marker replaces the reply text when a
// step fails.
//
// Lifetime: every handler refers to the client, so it must outlive the run of
// its event loop; the request exchange destroys it before the loop and the
// TLS context it was built on. Neither copied nor moved.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/system/error_code.hpp>

#include "channel/diagnostic_sink.h"
#include "records/payload_body.h"

namespace vx_channel {
class tls_session_cache;
}

class vxm_client {
 public:
  using endpoint_list = boost::asio::ip::tcp::resolver::results_type;
  using error_code = boost::system::error_code;

  // The steps of an exchange, in order.
  enum class step { connecting, handshaking, writing, reading_reply, reading_payload, done };

  static constexpr std::size_t reply_capacity = 1024;

  // Builds the stream on `io` and `tls` (both must outlive the client) and
  // queues the connection attempt before returning.
  vxm_client(boost::asio::io_context& io, boost::asio::ssl::context& tls,
             const endpoint_list& endpoints);
  // Wipes its copy of the request, which holds the password.
  ~vxm_client();
  vxm_client(const vxm_client&) = delete;
  vxm_client& operator=(const vxm_client&) = delete;

  // The payload received, by member; read by the reply interpretation after
  // the run (and kept by the result for as long as it needs the bytes).
  vx_wire::received_payloads payloads;

  // Must be called before the event loop runs: the request is sent right
  // after the handshake.
  void set_request(const std::string& text);

  // Offers the newest session that `cache` holds for the server connected to,
  // and stores the sessions this connection receives there. When a
  // handshake that offered a session fails, the session is forgotten and the
  // connection made once more with a full handshake: nothing of the request
  // has been sent by then. Must be called before the event loop runs;
  // `cache` must outlive the client.
  void use_sessions(vx_channel::tls_session_cache& cache) { sessions = &cache; }
  // Whether the handshake resumed an earlier session.
  bool resumed_session() const { return resumed; }

  // Where the messages about a failed payload go; standard error unless
  // replaced before the event loop runs.
  void report_to(vx_channel::diagnostic_sink sink) { report = std::move(sink); }

  // Requires the server's certificate to hold `name` (channel/server_name.h)
  // besides chaining to the trusted authority. Must be called before the
  // event loop runs; false when the name cannot be used.
  bool require_server_name(const std::string& name);

  // The reply text (up to its first NUL byte, at most 1024 bytes) or a
  // failure marker.
  std::string get_reply() const;
  bool is_server_up() const { return server_up; }
  // "Unknown" until an identity reply has been read.
  std::string get_version() const { return server_version; }

  // Closes the TCP socket if it is open; pending operations complete with
  // operation_aborted. No TLS close notification is sent.
  void close();

  // The step in progress; after a failure the step that failed.
  step current_step() const { return current; }
  bool has_failed() const { return failed; }
  // True while connecting or hand-shaking, before either has failed.
  bool connection_pending() const {
    return !failed && (current == step::connecting || current == step::handshaking);
  }
  // What the failed step reported: the system's or the TLS library's text,
  // and the certificate verification's verdict when that refused the
  // server's chain. Empty while nothing has failed.
  const std::string& failure_reason() const { return reason; }
  // `settled` runs once on the event loop, as soon as the connection and the
  // TLS handshake have both succeeded or one of them has failed.
  void on_connection_settled(std::function<void()> settled) { connection_settled = std::move(settled); }

 private:
  using stream_type = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

  // A new stream on the client's context, with the checks of the server.
  void make_stream();
  void close_socket();
  void connect();
  // After a failed handshake that offered a session: once, a new connection
  // with a full handshake.
  bool retry_without_session();
  bool verify_certificate(bool preverified, boost::asio::ssl::verify_context& context);
  void handle_connect(const error_code& error);
  void handle_handshake(const error_code& error);
  void handle_write(const error_code& error);
  void handle_read(const error_code& error, std::size_t bytes);
  void handle_read_serialized_data(const error_code& error);

  // The payload of `member`: the header, then the body as it arrives, then
  // the check of the whole body.
  void async_read_serialise(vx_wire::payload_member member);
  void handle_read_header_serialise(const error_code& error, vx_wire::payload_member member);
  void read_payload_body();
  void handle_read_data_serialise(const error_code& error);

  // Replaces the reply text with a failure marker (bounded, NUL-terminated).
  void set_marker(const char* marker);
  // A step of the exchange failed: `marker` names the step and `why` is
  // kept as the reason. A failure before the payload means that the server
  // counts as not reached; a failed payload leaves server_up as it was.
  void fail(const char* marker, std::string why);
  void enter(step next) { current = next; }
  void settle_connection();

  boost::asio::io_context& io;
  boost::asio::ssl::context& tls;
  // Replaced only for a second connection attempt (retry_without_session).
  std::optional<stream_type> ssl_stream;
  std::string request;
  std::array<char, reply_capacity> reply{};
  endpoint_list endpoints;
  bool server_up = false;
  std::string server_version = "Unknown";
  std::array<char, 8> inbound_header{};
  std::shared_ptr<vx_wire::payload_body> inbound_data;
  std::size_t inbound_left = 0;  // bytes of the body still to come
  step current = step::connecting;
  bool failed = false;
  std::string reason;
  std::function<void()> connection_settled;
  std::string required_name;
  vx_channel::tls_session_cache* sessions = nullptr;
  std::string session_key;  // the server, as the session cache knows it
  bool session_offered = false;
  bool retried = false;
  bool resumed = false;
  bool closed = false;  // by close(): no new connection is made
  vx_channel::diagnostic_sink report = vx_channel::write_to_standard_error;
};
