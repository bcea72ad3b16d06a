#include "channel/vxm_client.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ssl/error.hpp>

#include "channel/bounded_copy.h"
#include "channel/payload_decoding.h"
#include "channel/payload_keywords.h"

namespace asio = boost::asio;

namespace {
constexpr const char* handshake_failed = "_handshake_failed_";
constexpr const char* write_failed = "_write_failed_";
constexpr const char* read_failed = "_read_failed_";
}  // namespace

vxm_client::vxm_client(asio::io_context& io, asio::ssl::context& tls,
                       const endpoint_list& endpoint_list_)
    : ssl_stream(io, tls), endpoints(endpoint_list_) {
  ssl_stream.set_verify_callback(
      [this](bool preverified, asio::ssl::verify_context& context) {
        return verify_certificate(preverified, context);
      });
  connect();
}

void vxm_client::set_request(const std::string& text) { request = text; }

std::string vxm_client::get_reply() const {
  return std::string(reply.data(), ::strnlen(reply.data(), reply.size()));
}

void vxm_client::close() {
  auto& socket = ssl_stream.lowest_layer();
  if (socket.is_open()) {
    error_code ignored;
    socket.close(ignored);
  }
}

void vxm_client::set_marker(const char* marker) {
  vx_channel::copy_bounded(reply.data(), reply.size(), marker);
}

void vxm_client::connect() {
  asio::async_connect(ssl_stream.lowest_layer(), endpoints,
                      [this](const error_code& error, const asio::ip::tcp::endpoint&) {
                        handle_connect(error);
                      });
}

bool vxm_client::verify_certificate(bool preverified, asio::ssl::verify_context&) {
  // The chain verification against the trusted authority is the only check:
  // no host name is compared.
  return preverified;
}

void vxm_client::handle_connect(const error_code& error) {
  if (error) {
    server_up = false;
    set_marker(handshake_failed);
    return;
  }
  ssl_stream.async_handshake(asio::ssl::stream_base::client,
                             [this](const error_code& e) { handle_handshake(e); });
  server_up = true;
}

void vxm_client::handle_handshake(const error_code& error) {
  if (error) {
    server_up = false;
    set_marker(handshake_failed);
    return;
  }
  asio::async_write(ssl_stream, asio::buffer(request),
                    [this](const error_code& e, std::size_t) { handle_write(e); });
}

void vxm_client::handle_write(const error_code& error) {
  if (error) {
    server_up = false;
    set_marker(write_failed);
    return;
  }
  reply.fill('\0');
  ssl_stream.async_read_some(asio::buffer(reply),
                             [this](const error_code& e, std::size_t n) { handle_read(e, n); });
}

void vxm_client::handle_read(const error_code& error, std::size_t) {
  if (error) {
    server_up = false;
    set_marker(read_failed);
    return;
  }
  const std::string_view text(reply.data(), ::strnlen(reply.data(), reply.size()));
  try {
    const auto announced = vx_channel::match_payload_keyword(text, payloads, [this](auto& member) {
      async_read_serialise(member, [this](const error_code& e) { handle_read_serialized_data(e); });
    });
    if (announced == vx_channel::announcement::server_version) {
      server_version = std::string(text.substr(vx_channel::server_version_keyword.size()));
    }
  } catch (const std::exception&) {
    set_marker(read_failed);
  }
}

void vxm_client::handle_read_serialized_data(const error_code& error) {
  if (!error) return;
  std::cerr << "vxm_client::handle_read_serialized_data failed: " << error.message() << '\n';
  set_marker(read_failed);
}

template <class Target, class Handler>
void vxm_client::async_read_serialise(Target& target, Handler handler) {
  asio::async_read(ssl_stream, asio::buffer(inbound_header),
                   [this, &target, handler](const error_code& e, std::size_t) {
                     handle_read_header_serialise(e, target, handler);
                   });
}

template <class Target, class Handler>
void vxm_client::handle_read_header_serialise(const error_code& error, Target& target,
                                              Handler handler) {
  if (error) {
    handler(error);
    return;
  }
  const auto length = vx_channel::parse_payload_header(
      std::string_view(inbound_header.data(), inbound_header.size()));
  if (!length) {
    handler(make_error_code(boost::system::errc::invalid_argument));
    return;
  }
  if (*length > vx_channel::max_payload_bytes) {
    std::cerr << "vxm_client::handle_read_header_serialise: announced payload of " << *length
              << " bytes exceeds the limit of " << vx_channel::max_payload_bytes << " bytes\n";
    handler(make_error_code(boost::system::errc::message_size));
    return;
  }
  // The body grows with the bytes that really arrive, never with the
  // announced length alone.
  inbound_data.clear();
  asio::async_read(ssl_stream, asio::dynamic_buffer(inbound_data, *length),
                   asio::transfer_exactly(*length),
                   [this, &target, handler](const error_code& e, std::size_t) {
                     handle_read_data_serialise(e, target, handler);
                   });
}

template <class Target, class Handler>
void vxm_client::handle_read_data_serialise(const error_code& error, Target& target,
                                            Handler handler) {
  if (error) {
    handler(error);
    return;
  }
  error_code result;
  try {
    vx_channel::decode_payload(inbound_data.data(), inbound_data.size(), target);
  } catch (const std::exception& e) {
    std::cerr << "vxm_client::handle_read_data_serialise: unable to decode data: " << e.what()
              << '\n';
    result = make_error_code(boost::system::errc::invalid_argument);
  }
  // The body is not needed any more once decoded; release it before the
  // interpretation builds its own copy of the data.
  std::vector<char>().swap(inbound_data);
  handler(result);
}
