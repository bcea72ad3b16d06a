#pragma once
// The result document: {"result":N,"resultBody":...} in Qt's compact JSON.

#include <QByteArray>
#include <QString>

#include "tests/oracle/server_reply.h"

namespace qt_oracle {

extern const QString RESULT_KEY;       // "result"
extern const QString RESULT_BODY_KEY;  // "resultBody"

// The compact document (UTF-8, no line break) for `pair`: "result" is the
// outcome as a number, "resultBody" the payload by QJsonValue::fromVariant.
QByteArray composeJsonFromResultPair(ResultPair pair);

}  // namespace qt_oracle
