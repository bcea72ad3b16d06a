#pragma once
// The request layer: one exchange with the management service followed by
// the interpretation of its reply.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/exchange_bounds.h"
#include "diagnostics/message_log.h"
#include "replies/request_outcome.h"
#include "replies/server_reply.h"

namespace vx_channel {
class client_tls;
}

namespace VXGUI {

// How one request is made.
struct request_options {
  vx_channel::exchange_bounds bounds;
  // Runs once the exchange has ended, before anything is written about its
  // reply (the caller's own trace may still be under way on another thread).
  std::function<void()> before_reply_trace;
  // Where everything said about the request goes: the reply trace, the
  // channel's warnings, what the interpretation reports (standard error by
  // default).
  vx_diagnostics::message_route trace;
  // A TLS context shared by many requests; null: the request loads its own.
  std::shared_ptr<vx_channel::client_tls> tls;
  // The name the server's certificate must hold (VX_COMMAND_SERVER_NAME);
  // none: the chain to the installation's authority suffices.
  std::optional<std::string> server_name;
};

// Sends `request` (UTF-8) to `host` and returns the interpreted reply. Never
// throws: every failure of the exchange, and anything unexpected, is a
// Failure pair with a user message. Without `bounds` the whole exchange is
// unbounded and reaching the server is bounded by the default connect bound.
ResultPair requestOfString(const std::string& request, const std::string& host);
ResultPair requestOfString(const std::string& request, const std::string& host,
                           const vx_channel::exchange_bounds& bounds);
// The same; `before_reply_trace` runs once the exchange has ended, before
// anything is written about its reply (the caller's own trace may still be
// under way on another thread).
ResultPair requestOfString(const std::string& request, const std::string& host,
                           const vx_channel::exchange_bounds& bounds,
                           const std::function<void()>& before_reply_trace);
ResultPair requestOfString(const std::string& request, const std::string& host, const request_options& options);

// The interpreted reply and what became of the request.
struct request_result {
  ResultPair pair;
  request_outcome outcome = request_outcome::incomplete;
};

// requestOfString() with what became of the request beside the pair, which
// is the same. Never throws; anything unexpected counts as incomplete, since
// the request may have been sent by then.
request_result request_with_outcome(const std::string& request, const std::string& host,
                                    const request_options& options);

}  // namespace VXGUI
