#include "channel/vxm_client.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <sstream>
#include <string_view>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ssl/error.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "channel/bounded_copy.h"
#include "channel/failure_markers.h"
#include "channel/payload_framing.h"
#include "channel/payload_keywords.h"
#include "channel/server_name.h"
#include "channel/tls_session_cache.h"
#include "records/wire_texts.h"

namespace asio = boost::asio;

namespace {

// The TLS library's reason without the name of its module, which tells an
// administrator nothing; other errors as the system words them.
std::string error_text(const boost::system::error_code& error) {
  if (error.category() == asio::error::get_ssl_category()) {
    if (const char* text = ::ERR_reason_error_string(static_cast<unsigned long>(error.value()))) return text;
  }
  return error.message();
}

// A fatal alert that the server sent, rather than a reply.
bool is_alert_from_server(const boost::system::error_code& error) {
  if (error.category() != asio::error::get_ssl_category()) return false;
  const int reason = ERR_GET_REASON(static_cast<unsigned long>(error.value()));
  return reason > SSL_AD_REASON_OFFSET && reason < SSL_AD_REASON_OFFSET + 256;
}

}  // namespace

vxm_client::vxm_client(asio::io_context& io_, asio::ssl::context& tls_,
                       const endpoint_list& endpoint_list_)
    : io(io_), tls(tls_), endpoints(endpoint_list_) {
  make_stream();
  connect();
}

vxm_client::~vxm_client() { ::explicit_bzero(request.data(), request.capacity()); }

void vxm_client::make_stream() {
  ssl_stream.emplace(io, tls);
  ssl_stream->set_verify_callback(
      [this](bool preverified, asio::ssl::verify_context& context) {
        return verify_certificate(preverified, context);
      });
}


void vxm_client::set_request(const std::string& text) { request = text; }

bool vxm_client::require_server_name(const std::string& name) {
  if (!vx_channel::require_server_name(ssl_stream->native_handle(), name)) return false;
  required_name = name;
  return true;
}

std::string vxm_client::get_reply() const {
  return std::string(reply.data(), ::strnlen(reply.data(), reply.size()));
}

void vxm_client::close() {
  closed = true;
  // OpenSSL spoils the session of a connection freed without a close
  // notification, against truncation. No notification is sent, but an
  // exchange that read its whole reply was not truncated: its session stays
  // good for the next connection.
  if (sessions != nullptr && current == step::done && !failed) {
    ::SSL_set_shutdown(ssl_stream->native_handle(), SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN);
  }
  close_socket();
}

void vxm_client::close_socket() {
  auto& socket = ssl_stream->lowest_layer();
  if (socket.is_open()) {
    error_code ignored;
    socket.close(ignored);
  }
}

void vxm_client::set_marker(const char* marker) {
  vx_channel::copy_bounded(reply.data(), reply.size(), marker);
}

void vxm_client::fail(const char* marker, std::string why) {
  if (current != step::reading_payload) server_up = false;
  failed = true;
  reason = std::move(why);
  set_marker(marker);
}

void vxm_client::settle_connection() {
  if (!connection_settled) return;
  // Moved out first: the handler may replace itself or outlive this call.
  const auto settled = std::move(connection_settled);
  connection_settled = nullptr;
  settled();
}

void vxm_client::connect() {
  asio::async_connect(ssl_stream->lowest_layer(), endpoints,
                      [this](const error_code& error, const asio::ip::tcp::endpoint&) {
                        handle_connect(error);
                      });
}

bool vxm_client::verify_certificate(bool preverified, asio::ssl::verify_context&) {
  // The chain verification against the trusted authority, and the name when
  // one is required, are OpenSSL's own: its verdict stands.
  return preverified;
}

void vxm_client::handle_connect(const error_code& error) {
  if (error) {
    fail(vx_channel::handshake_failed, error_text(error));
    return settle_connection();
  }
  enter(step::handshaking);
  if (sessions != nullptr && !retried) {
    error_code unknown;
    const auto server = ssl_stream->lowest_layer().remote_endpoint(unknown);
    if (!unknown) {
      std::ostringstream key;
      key << server << ' ' << required_name;
      session_key = key.str();
      session_offered = sessions->offer(ssl_stream->native_handle(), session_key);
    }
  }
  ssl_stream->async_handshake(asio::ssl::stream_base::client,
                             [this](const error_code& e) { handle_handshake(e); });
  server_up = true;
}

bool vxm_client::retry_without_session() {
  if (!session_offered || retried || closed) return false;
  sessions->forget(session_key);
  retried = true;
  session_offered = false;
  close_socket();
  enter(step::connecting);
  // The old stream goes once its handler has returned.
  asio::post(io, [this] {
    if (closed) {
      fail(vx_channel::handshake_failed, error_text(asio::error::operation_aborted));
      return settle_connection();
    }
    make_stream();
    if (!required_name.empty()) (void)vx_channel::require_server_name(ssl_stream->native_handle(), required_name);
    connect();
  });
  return true;
}

void vxm_client::handle_handshake(const error_code& error) {
  if (error) {
    // The request is written only after the handshake: a new attempt cannot
    // send it twice.
    if (retry_without_session()) return;
    fail(vx_channel::handshake_failed, error_text(error));
    // The verdict on the server's chain says why it was refused.
    const long verdict = ::SSL_get_verify_result(ssl_stream->native_handle());
    if (verdict != X509_V_OK) reason += std::string(": ") + ::X509_verify_cert_error_string(verdict);
    if (vx_channel::is_server_name_mismatch(verdict)) {
      reason += ": the certificate does not name " + required_name + ", which " +
                vx_channel::server_name_variable + " requires";
    }
    return settle_connection();
  }
  resumed = ::SSL_session_reused(ssl_stream->native_handle()) == 1;
  enter(step::writing);
  settle_connection();
  asio::async_write(*ssl_stream, asio::buffer(request),
                    [this](const error_code& e, std::size_t) { handle_write(e); });
}

void vxm_client::handle_write(const error_code& error) {
  if (error) return fail(vx_channel::write_failed, error_text(error));
  enter(step::reading_reply);
  reply.fill('\0');
  ssl_stream->async_read_some(asio::buffer(reply),
                             [this](const error_code& e, std::size_t n) { handle_read(e, n); });
}

void vxm_client::handle_read(const error_code& error, std::size_t) {
  if (error) {
    // In TLS 1.3 the server judges the client's certificate after the
    // client's side of the handshake has ended, so its refusal arrives as an
    // alert where the reply was expected: the handshake failed, and the
    // request, written meanwhile, was never taken.
    if (is_alert_from_server(error)) {
      enter(step::handshaking);
      return fail(vx_channel::handshake_failed, error_text(error));
    }
    return fail(vx_channel::read_failed, error_text(error));
  }
  const std::string_view text(reply.data(), ::strnlen(reply.data(), reply.size()));
  enter(step::reading_payload);
  const vx_channel::reply_announcement announced = vx_channel::match_payload_keyword(text);
  switch (announced.what) {
    case vx_channel::announcement::payload:
      try {
        return async_read_serialise(announced.member);
      } catch (const std::exception& e) {
        return fail(vx_channel::read_failed, e.what());
      }
    case vx_channel::announcement::server_version:
      server_version = std::string(text.substr(std::string_view(vx_wire::server_version_keyword).size()));
      break;
    case vx_channel::announcement::nothing:
      break;
  }
  enter(step::done);
}

void vxm_client::handle_read_serialized_data(const error_code& error) {
  if (!error) return enter(step::done);
  report("vxm_client::handle_read_serialized_data failed: " + error.message());
  fail(vx_channel::read_failed, error_text(error));
}

void vxm_client::async_read_serialise(vx_wire::payload_member member) {
  asio::async_read(*ssl_stream, asio::buffer(inbound_header), [this, member](const error_code& e, std::size_t) {
    handle_read_header_serialise(e, member);
  });
}

void vxm_client::handle_read_header_serialise(const error_code& error, vx_wire::payload_member member) {
  if (error) return handle_read_serialized_data(error);
  const auto announced = vx_channel::read_payload_header(
      std::string_view(inbound_header.data(), inbound_header.size()));
  if (announced.failure) {
    if (!announced.failure->diagnostic.empty()) {
      report("vxm_client::handle_read_header_serialise: " + announced.failure->diagnostic);
    }
    return handle_read_serialized_data(announced.failure->error);
  }
  inbound_data = std::make_shared<vx_wire::payload_body>(member);
  inbound_left = announced.length;
  read_payload_body();
}

// The body grows with the bytes that really arrive, never with the announced
// length alone.
void vxm_client::read_payload_body() {
  if (inbound_left == 0) return handle_read_data_serialise(error_code());
  constexpr std::size_t step_bytes = std::size_t{1} << 20;
  const std::size_t wanted = std::min(inbound_left, step_bytes);
  char* room = nullptr;
  try {
    room = inbound_data->room(wanted);
  } catch (const std::bad_alloc&) {
    return handle_read_serialized_data(make_error_code(boost::system::errc::not_enough_memory));
  }
  ssl_stream->async_read_some(asio::buffer(room, wanted), [this](const error_code& e, std::size_t n) {
    if (e) return handle_read_serialized_data(e);
    inbound_data->appended(n);
    inbound_left -= n;
    read_payload_body();
  });
}

void vxm_client::handle_read_data_serialise(const error_code& error) {
  if (error) return handle_read_serialized_data(error);
  const auto failure = vx_channel::unframe_payload(std::string_view(inbound_header.data(), inbound_header.size()),
                                                   inbound_data->bytes(), vx_wire::kind_of(inbound_data->member()));
  if (failure) {
    inbound_data.reset();
    report("vxm_client::handle_read_data_serialise: " + failure->diagnostic);
    return handle_read_serialized_data(failure->error);
  }
  payloads.keep(std::move(inbound_data));
  handle_read_serialized_data(error_code());
}
