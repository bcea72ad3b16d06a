#pragma once
// The outcome of one management request and the result pair that carries it.

#include <utility>

#include <QVariant>

namespace qt_oracle {

// Outcome class of one request. Failure exits 1; Success and Completed exit 0.
enum ServerReply : int {
  Failure = 0,
  Success = 1,
  Completed = 2,
};

using ResultPair = std::pair<ServerReply, QVariant>;

}  // namespace qt_oracle
