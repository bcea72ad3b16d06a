#pragma once
// The request layer: one exchange with the management service followed by
// the interpretation of its reply.

#include <functional>
#include <string>

#include "channel/exchange_bounds.h"
#include "replies/server_reply.h"

namespace VXGUI {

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

}  // namespace VXGUI
