#pragma once
// What became of one request, as far as the client can know it: whether
// anything reached the server, and whether its reply was read whole and
// understood. It travels beside the result pair, whose document it never
// changes, so that a caller can tell "nothing was sent" from "the outcome is
// unknown" without reading messages.

namespace VXGUI {

enum class request_outcome {
  // The reply was read whole and a row of the dispatch order built the pair
  // (a Failure row included: the server answered and said no).
  answered,
  // Nothing was attempted: the host argument is malformed, no port was given
  // and the services database lacks the management service, a key file
  // cannot be used, or the client could not be set up with the required
  // server name.
  not_started,
  // Nothing was sent: the name did not resolve, the connection failed, or
  // the server was not reached within a bound.
  not_reached,
  // Nothing was sent: the TLS handshake failed, the server's certificate
  // refused by the client or the client's by the server.
  channel_refused,
  // The request was written, or may have been in part, and no whole reply
  // that a row understood came back: a time bound passed, the connection was
  // lost, the reply matched no keyword, or its payload could not be read or
  // lacked what its row reads.
  incomplete,
};

// Whether the server may have taken the request, for a caller who must say
// so when the result is lost.
inline bool may_have_been_taken(request_outcome outcome) {
  return outcome == request_outcome::answered || outcome == request_outcome::incomplete;
}

}  // namespace VXGUI
