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

QString unfinished_step_text(vx_channel::connection_step step) {
  switch (step) {
    case vx_channel::connection_step::name_resolution:
      return QObject::tr("the name resolution");
    case vx_channel::connection_step::connection:
      return QObject::tr("the TCP connection");
    case vx_channel::connection_step::handshake:
      return QObject::tr("the TLS handshake");
  }
  return {};
}

// Why the server counts as unreachable, for an administrator: the step that
// failed and what the system or the TLS library said.
QString unreachable_reason(const vxm_client& client, const QString& host) {
  QString step;
  switch (client.current_step()) {
    case vxm_client::step::connecting:
      step = QStringLiteral("Connecting to %1 failed: %2");
      break;
    case vxm_client::step::handshaking:
      step = QStringLiteral("The TLS handshake with %1 failed: %2");
      break;
    case vxm_client::step::writing:
      step = QStringLiteral("Writing the request to %1 failed: %2");
      break;
    default:
      step = QStringLiteral("Reading the reply from %1 failed: %2");
      break;
  }
  return step.arg(host, from_utf8(client.failure_reason()));
}

ResultPair exchange_and_interpret(const std::string& request, const std::string& host,
                                  const vx_channel::exchange_bounds& bounds,
                                  const std::function<void()>& before_reply_trace) {
  using vx_channel::exchange_status;
  vx_channel::request_exchange exchange;
  const exchange_status status = exchange.run(request, host, bounds);
  if (before_reply_trace) before_reply_trace();
  switch (status) {
    case exchange_status::reached:
    case exchange_status::unreachable:
      break;
    case exchange_status::no_client:
      return {Failure, QObject::tr("Something wrong")};
    case exchange_status::timed_out:
      return {Failure, QObject::tr("No answer came from Velarion server at host %1 within %2 seconds")
                           .arg(from_utf8(host))
                           .arg(bounds.whole.count())};
    case exchange_status::connect_timed_out:
      return {Failure,
              QObject::tr("Velarion server at host %1 was not reached within %2 seconds: %3 did not finish")
                  .arg(from_utf8(host))
                  .arg(bounds.connect.count())
                  .arg(unfinished_step_text(exchange.unfinished_step()))};
    case exchange_status::bad_host:
      return {Failure, QObject::tr("Unable to resolve host %1: %2")
                           .arg(from_utf8(exchange.failure_subject()),
                                from_utf8(exchange.failure_reason()))};
    case exchange_status::bad_key_file:
      return {Failure, QObject::tr("Unable to load the key file %1: %2")
                           .arg(from_utf8(exchange.failure_subject()),
                                from_utf8(exchange.failure_reason()))};
  }
  const vxm_client* client = exchange.client();
  if (client != nullptr) qDebug() << "From server: " << from_utf8(client->get_reply());
  if (status == exchange_status::unreachable) {
    if (client != nullptr && client->has_failed()) {
      qInfo().noquote() << unreachable_reason(*client, from_utf8(host));
    }
    return {Failure,
            QObject::tr("It looks like Velarion server process doesn't work now at host: %1")
                .arg(from_utf8(host))};
  }
  return interpretReply(client->get_reply(), request, exchange.client()->payloads);
}

}  // namespace

ResultPair requestOfString(const std::string& request, const std::string& host) {
  return requestOfString(request, host, vx_channel::exchange_bounds{});
}

ResultPair requestOfString(const std::string& request, const std::string& host,
                           const vx_channel::exchange_bounds& bounds) {
  return requestOfString(request, host, bounds, {});
}

ResultPair requestOfString(const std::string& request, const std::string& host,
                           const vx_channel::exchange_bounds& bounds,
                           const std::function<void()>& before_reply_trace) {
  try {
    return exchange_and_interpret(request, host, bounds, before_reply_trace);
  } catch (const std::exception& e) {
    return {Failure, QString::fromUtf8(e.what())};
  } catch (...) {
    return {Failure, QObject::tr("Unexpected failure while talking to host: %1").arg(from_utf8(host))};
  }
}

}  // namespace VXGUI
