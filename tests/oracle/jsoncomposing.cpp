#include "tests/oracle/jsoncomposing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace qt_oracle {

const QString RESULT_KEY = QStringLiteral("result");
const QString RESULT_BODY_KEY = QStringLiteral("resultBody");

QByteArray composeJsonFromResultPair(ResultPair pair) {
  QJsonObject document;
  document.insert(RESULT_KEY, QJsonValue(static_cast<int>(pair.first)));
  document.insert(RESULT_BODY_KEY, QJsonValue::fromVariant(pair.second));
  // The variant is not needed any more once converted: let it go before the
  // text is written, which keeps the peak of large payloads down.
  pair.second.clear();
  return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

}  // namespace qt_oracle
