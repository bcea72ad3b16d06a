#pragma once
// The two traces of one request, written as vx_command wrote them through
// Qt's debug log (copied from cli/request_trace.cpp and
// replies/requeststoserver.cpp).

#include <string>

#include <QString>

namespace qt_oracle {

// "To server: " and the masked request, quoted by the debug stream.
void write_request_trace(const QString& masked_request);

// "From server: " and the reply text decoded from UTF-8, quoted.
void write_reply_trace(const std::string& reply);

}  // namespace qt_oracle
