#pragma once
// The exit status of vx_command. By default it is 0 for success and 1 for
// every failure. With VX_COMMAND_EXIT_STATUS=detailed (settings.h) it tells
// the class of the outcome, so that a script can retry what was never sent
// and stop where the outcome is unknown. The document is the same either way.
//
// The numbers below are an interface that scripts compare against: never
// renumber one, and give a new class a number of its own. They keep clear of
// 126 to 165, which shells and signals use (a batch that a signal ends exits
// 128 plus its number in both sets).

#include "replies/request_outcome.h"
#include "replies/server_reply.h"

namespace vx_cli {

enum class outcome_class : int {
  // Result 1 or 2 and the document written; help and the version.
  success = 0,
  // The server answered and said no: a Failure row of the reply table.
  server_refused = 1,
  // Nothing was sent: wrong arguments or settings, a malformed host, no port
  // for the service, a key or password file that cannot be used, a batch
  // line that is no request, a batch whose standard input is closed.
  usage = 64,
  // Standard output could not be written (the document is lost), or a
  // batch's standard input could not be read.
  output_failed = 74,
  // Nothing was sent, and later may go better: the name did not resolve, the
  // connection was refused, the server was not reached within the bound, a
  // batch could not start.
  not_reached = 75,
  // Nothing was sent: the TLS handshake failed (a certificate refused on
  // either side, a server name that the certificate does not hold). A retry
  // will not mend it.
  channel_refused = 76,
  // The request was sent (or may have been in part) and the exchange did not
  // complete: a time bound passed, the connection was lost, the reply or its
  // payload could not be read or understood. Whether the server carried the
  // request out is unknown.
  outcome_unknown = 77,
};

// Which statuses a run exits with.
enum class status_set {
  plain,     // 0 for success, 1 for every failure
  detailed,  // the numbers of outcome_class
};

// The exit status of `what` in `set`.
int exit_status(outcome_class what, status_set set);

// The class of one request's result: `result` is its document's result,
// `outcome` what became of the request. A result other than Failure is
// success whatever `outcome` says.
outcome_class class_of(VXGUI::ServerReply result, VXGUI::request_outcome outcome);

// The class of a batch: the more severe of the two, in the order
//   output_failed > outcome_unknown > channel_refused > usage > not_reached
//     > server_refused > success
// Documents that were lost, and requests whose outcome is unknown, come
// first: a caller must look at them before anything is sent again. Below
// them the failures that a retry will not mend, then the one it may mend. So
// a batch that exits not_reached has no request of unknown outcome, and each
// of its documents with result 0 answers a request that the server refused
// or never got: sending those lines again repeats nothing that was done.
outcome_class more_severe(outcome_class a, outcome_class b);

}  // namespace vx_cli
