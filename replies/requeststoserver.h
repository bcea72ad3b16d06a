#pragma once
// The request layer: one exchange with the management service followed by
// the interpretation of its reply.

#include <chrono>
#include <string>

#include "replies/server_reply.h"

namespace VXGUI {

// Sends `request` (UTF-8) to `host` and returns the interpreted reply. Never
// throws: every failure of the exchange, and anything unexpected, is a
// Failure pair with a user message.
ResultPair requestOfString(const std::string& request, const std::string& host);

// The same with a bound on the whole exchange; zero means no bound.
ResultPair requestOfString(const std::string& request, const std::string& host,
                           std::chrono::seconds time_limit);

}  // namespace VXGUI
