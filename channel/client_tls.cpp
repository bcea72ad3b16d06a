/*
 * Prepares the client's TLS context with key material first and mandatory server verification
 * after it; client_tls does this at most once and hands every caller the stored outcome.
 */
#include "channel/client_tls.h"

namespace vx_channel {

std::optional<key_file_failure> prepare_client_context(boost::asio::ssl::context& tls,
                                                       const diagnostic_sink& report) {
  if (auto failure = load_key_material(tls, report)) return failure;
  tls.set_verify_mode(boost::asio::ssl::verify_peer | boost::asio::ssl::verify_fail_if_no_peer_cert);
  return std::nullopt;
}

client_tls::client_tls() : context_(boost::asio::ssl::context::sslv23) {
  sessions_.attach(context_.native_handle());
}

std::optional<key_file_failure> client_tls::prepare(const diagnostic_sink& report) {
  // Later and concurrent callers wait inside call_once, so failure_ is fully written before any of
  // them reads it.
  std::call_once(loaded_, [&] { failure_ = prepare_client_context(context_, report); });
  return failure_;
}

}  // namespace vx_channel
