#include "tests/oracle/differential.h"

#include <cstdio>
#include <string_view>

#include <QString>
#include <QtGlobal>

#include "diagnostics/debug_quoting.h"
#include "diagnostics/message_log.h"
#include "cli/jsoncomposing.h"
#include "replies/reply_interpretation.h"
#include "tests/oracle/jsoncomposing.h"
#include "tests/oracle/reply_interpretation.h"
#include "tests/oracle/traces.h"

namespace vx_differential {

namespace {

std::string& qt_captured() {
  static std::string captured;
  return captured;
}

// What Qt's default handler writes: the formatted message, its local
// 8-bit form, a line end.
}  // namespace

std::string printable(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

namespace {

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QString formatted = qFormatLogMessage(type, context, message);
  if (formatted.isNull()) return;
  // Written with "%s": the line ends at a NUL byte.
  qt_captured() += std::string(formatted.toLocal8Bit().constData());
  qt_captured() += '\n';
}



}  // namespace

outcome qt_free(const std::string& reply, const std::string& request, const vxm_payloads& payloads) {
  outcome out;
  vx_diagnostics::message_sink previous = vx_diagnostics::set_message_sink(
      [&out](vx_diagnostics::message_type, std::string_view line) { out.log += line; });
  vxm_payloads own = payloads;
  // The reply trace comes before the interpretation, as in the request layer.
  vx_diagnostics::debug(u"From server:  " + vx_diagnostics::quoted(vx_values::from_utf8(reply)));
  out.document = VXGUI::composeJsonFromResultPair(VXGUI::interpretReply(reply, request, own));
  vx_diagnostics::set_message_sink(std::move(previous));
  return out;
}

std::string oracle_messages(const std::function<void()>& run) {
  qt_captured().clear();
  const QtMessageHandler previous = qInstallMessageHandler(capture);
  run();
  qInstallMessageHandler(previous);
  std::string out;
  out.swap(qt_captured());
  return out;
}

outcome qt_oracle(const std::string& reply, const std::string& request, const vxm_payloads& payloads) {
  vxm_payloads own = payloads;
  outcome out;
  out.log = oracle_messages([&] {
    qt_oracle::write_reply_trace(reply);
    out.document =
        qt_oracle::composeJsonFromResultPair(qt_oracle::interpretReply(reply, request, own)).toStdString();
  });
  return out;
}

std::string difference(const std::string& reply, const std::string& request, const vxm_payloads& payloads) {
  const outcome ours = qt_free(reply, request, payloads);
  const outcome theirs = qt_oracle(reply, request, payloads);
  if (ours.document == theirs.document && ours.log == theirs.log) return {};
  return "document:\n  qt-free: " + ours.document + "\n  oracle:  " + theirs.document + "\nlog:\n  qt-free: " +
         ours.log + "\n  oracle:  " + theirs.log;
}

}  // namespace vx_differential
