#include "replies/reply_interpretation.h"

#include <QObject>
#include <QString>

namespace VXGUI {

bool serverReplyAnalyser(const char* reply, const char* keyword) {
  return QString::fromUtf8(reply).startsWith(QString::fromUtf8(keyword));
}

ResultPair interpretReply(const std::string& reply, const std::string& /*request*/,
                          vxm_payloads& /*payloads*/) {
  const QString text = QString::fromUtf8(reply.data(), static_cast<int>(reply.size()));
  return {Failure, QObject::tr("We don't know how to parse this server response:  %1").arg(text)};
}

}  // namespace VXGUI
