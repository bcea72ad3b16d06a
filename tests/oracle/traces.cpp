/*
 * Writes each outgoing masked request and each incoming reply, decoded from UTF-8, to Qt's debug
 * log.
 */
#include "tests/oracle/traces.h"

#include <QDebug>

namespace qt_oracle {

void write_request_trace(const QString& masked_request) { qDebug() << "To server: " << masked_request; }

void write_reply_trace(const std::string& reply) {
  qDebug() << "From server: " << QString::fromUtf8(reply.data(), static_cast<int>(reply.size()));
}

}  // namespace qt_oracle
