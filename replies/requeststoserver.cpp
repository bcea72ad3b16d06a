#include "replies/requeststoserver.h"

#include <exception>

#include "channel/request_exchange.h"
#include "diagnostics/debug_quoting.h"
#include "diagnostics/message_log.h"
#include "replies/extraction.h"
#include "replies/reply_interpretation.h"

namespace VXGUI {

namespace {

text unfinished_step_text(vx_channel::connection_step step) {
  switch (step) {
    case vx_channel::connection_step::name_resolution:
      return tr("the name resolution");
    case vx_channel::connection_step::connection:
      return tr("the TCP connection");
    case vx_channel::connection_step::handshake:
      return tr("the TLS handshake");
  }
  return {};
}

// Why the server counts as unreachable, for an administrator: the step that
// failed and what the system or the TLS library said.
text unreachable_reason(const vxm_client& client, const text& host) {
  const char16_t* step = nullptr;
  switch (client.current_step()) {
    case vxm_client::step::connecting:
      step = u"Connecting to %1 failed: %2";
      break;
    case vxm_client::step::handshaking:
      step = u"The TLS handshake with %1 failed: %2";
      break;
    case vxm_client::step::writing:
      step = u"Writing the request to %1 failed: %2";
      break;
    default:
      step = u"Reading the reply from %1 failed: %2";
      break;
  }
  return args(step, {host, decode(client.failure_reason())});
}

// What a failed exchange means for the request, from the step that was in
// progress: before the request was written nothing reached the server.
request_outcome failed_exchange_outcome(vx_channel::exchange_status status, vx_channel::request_exchange& exchange) {
  using vx_channel::exchange_status;
  switch (status) {
    case exchange_status::reached:
      break;
    case exchange_status::bad_host:
      return exchange.host_fault() == vx_channel::host_fault::not_resolved ? request_outcome::not_reached
                                                                           : request_outcome::not_started;
    case exchange_status::bad_key_file:
    case exchange_status::no_client:
      return request_outcome::not_started;
    case exchange_status::connect_timed_out:
      return request_outcome::not_reached;
    case exchange_status::unreachable:
    case exchange_status::timed_out: {
      const vxm_client* client = exchange.client();
      if (client == nullptr) return request_outcome::not_reached;
      switch (client->current_step()) {
        case vxm_client::step::connecting:
          return request_outcome::not_reached;
        case vxm_client::step::handshaking:
          // A handshake that the bound cut short refused nothing.
          return status == exchange_status::timed_out ? request_outcome::not_reached
                                                      : request_outcome::channel_refused;
        case vxm_client::step::writing:
        case vxm_client::step::reading_reply:
        case vxm_client::step::reading_payload:
        case vxm_client::step::done:
          return request_outcome::incomplete;
      }
      break;
    }
  }
  return request_outcome::incomplete;
}

request_result exchange_and_interpret(const std::string& request, const std::string& host,
                                      const request_options& options) {
  using vx_channel::exchange_status;
  const vx_channel::exchange_bounds& bounds = options.bounds;
  vx_channel::request_exchange exchange;
  const vx_diagnostics::message_route& trace = options.trace;
  exchange.report_to([&trace](const std::string& line) { trace.always(line); });
  if (options.tls) exchange.share_tls(options.tls);
  exchange.require_server_name(options.server_name);
  const exchange_status status = exchange.run(request, host, bounds);
  if (options.before_reply_trace) options.before_reply_trace();
  const request_outcome failed = failed_exchange_outcome(status, exchange);
  // The values go in all at once: a host that holds "%2" (an IPv6 zone
  // number) must not take the place of the next placeholder.
  switch (status) {
    case exchange_status::reached:
    case exchange_status::unreachable:
      break;
    case exchange_status::no_client:
      return {{Failure, tr("Something wrong")}, failed};
    case exchange_status::timed_out:
      return {{Failure, args(bounds.whole.count() == 1
                                 ? tr("No answer came from Velarion server at host %1 within %2 second")
                                 : tr("No answer came from Velarion server at host %1 within %2 seconds"),
                             {decode(host), vx_values::decimal(static_cast<long long>(bounds.whole.count()))})},
              failed};
    case exchange_status::connect_timed_out:
      return {{Failure,
               args(bounds.connect.count() == 1
                        ? tr("Velarion server at host %1 was not reached within %2 second: %3 did not finish")
                        : tr("Velarion server at host %1 was not reached within %2 seconds: %3 did not finish"),
                    {decode(host), vx_values::decimal(static_cast<long long>(bounds.connect.count())),
                     unfinished_step_text(exchange.unfinished_step())})},
              failed};
    case exchange_status::bad_host:
      return {{Failure, args(tr("Unable to resolve host %1: %2"),
                             {decode(exchange.failure_subject()), decode(exchange.failure_reason())})},
              failed};
    case exchange_status::bad_key_file:
      return {{Failure, args(tr("Unable to load the key file %1: %2"),
                             {decode(exchange.failure_subject()), decode(exchange.failure_reason())})},
              failed};
  }
  const vxm_client* client = exchange.client();
  // The reply trace belongs to a server that got the request: one that was
  // never reached, or refused the request's write, sent nothing to show. The
  // console's debug stream put a blank between the label and the quoted text.
  if (client != nullptr && client->current_step() >= vxm_client::step::reading_reply) {
    trace.debug(u"From server:  " + vx_diagnostics::quoted(decode(client->get_reply())));
  }
  if (status == exchange_status::unreachable) {
    if (client != nullptr && client->has_failed()) trace.info(unreachable_reason(*client, decode(host)));
    return {{Failure, arg(tr("It looks like Velarion server process doesn't work now at host: %1"), decode(host))},
            failed};
  }
  interpreted_reply interpreted = interpret_reply(client->get_reply(), request, exchange.client()->payloads, trace);
  // A payload that could not be read leaves its marker in place of the
  // reply, which no row understands; the failed step is the fact.
  const bool whole = !client->has_failed() && interpreted.understood;
  return {std::move(interpreted.pair), whole ? request_outcome::answered : request_outcome::incomplete};
}

}  // namespace

ResultPair requestOfString(const std::string& request, const std::string& host) {
  return requestOfString(request, host, vx_channel::exchange_bounds{});
}

ResultPair requestOfString(const std::string& request, const std::string& host,
                           const vx_channel::exchange_bounds& bounds) {
  return requestOfString(request, host, bounds, {});
}

ResultPair requestOfString(const std::string& request, const std::string& host,
                           const vx_channel::exchange_bounds& bounds,
                           const std::function<void()>& before_reply_trace) {
  request_options options;
  options.bounds = bounds;
  options.before_reply_trace = before_reply_trace;
  return requestOfString(request, host, options);
}

ResultPair requestOfString(const std::string& request, const std::string& host, const request_options& options) {
  return request_with_outcome(request, host, options).pair;
}

request_result request_with_outcome(const std::string& request, const std::string& host,
                                    const request_options& options) {
  try {
    return exchange_and_interpret(request, host, options);
  } catch (const std::exception& e) {
    return {{Failure, decode(e.what())}, request_outcome::incomplete};
  } catch (...) {
    return {{Failure, arg(tr("Unexpected failure while talking to host: %1"), decode(host))},
            request_outcome::incomplete};
  }
}

}  // namespace VXGUI
