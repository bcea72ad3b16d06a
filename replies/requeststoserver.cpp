#include "replies/requeststoserver.h"

#include <exception>

#include <QDebug>
#include <QObject>
#include <QString>

#include "channel/request_exchange.h"
#include "replies/reply_interpretation.h"

namespace VXGUI {

namespace {

QString from_utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

ResultPair exchange_and_interpret(const std::string& request, const std::string& host,
                                  std::chrono::seconds time_limit) {
  using vx_channel::exchange_status;
  vx_channel::request_exchange exchange;
  switch (exchange.run(request, host, time_limit)) {
    case exchange_status::reached:
      break;
    case exchange_status::no_client:
      return {Failure, QObject::tr("Something wrong")};
    case exchange_status::unreachable:
      return {Failure,
              QObject::tr("It looks like Velarion server process doesn't work now at host: %1")
                  .arg(from_utf8(host))};
    case exchange_status::timed_out:
      return {Failure, QObject::tr("No answer came from Velarion server at host %1 within %2 seconds")
                           .arg(from_utf8(host))
                           .arg(time_limit.count())};
    case exchange_status::bad_host:
      return {Failure, QObject::tr("Unable to resolve host %1: %2")
                           .arg(from_utf8(exchange.failure_subject()),
                                from_utf8(exchange.failure_reason()))};
    case exchange_status::bad_key_file:
      return {Failure, QObject::tr("Unable to load the key file %1: %2")
                           .arg(from_utf8(exchange.failure_subject()),
                                from_utf8(exchange.failure_reason()))};
  }
  vxm_client& client = *exchange.client();
  const std::string reply = client.get_reply();
  qDebug() << "From server: " << from_utf8(reply);
  return interpretReply(reply, request, client.payloads);
}

}  // namespace

ResultPair requestOfString(const std::string& request, const std::string& host) {
  return requestOfString(request, host, std::chrono::seconds::zero());
}

ResultPair requestOfString(const std::string& request, const std::string& host,
                           std::chrono::seconds time_limit) {
  try {
    return exchange_and_interpret(request, host, time_limit);
  } catch (const std::exception& e) {
    return {Failure, QString::fromUtf8(e.what())};
  } catch (...) {
    return {Failure, QObject::tr("Unexpected failure while talking to host: %1").arg(from_utf8(host))};
  }
}

}  // namespace VXGUI
