/*
 * Holds the Qt-free reply interpretation against the Qt-based oracle on the same input, comparing
 * the printed JSON document and the log lines each writes. The Qt-free side writes its lines
 * through a message_route that appends them to the outcome. The oracle's Qt messages are caught by
 * a handler that is installed only while it runs and appends them to one function-local string.
 * payload_difference first compares how both sides decode a payload body, then the interpretation
 * of the reply.
 */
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
#include "tests/fuzz/fuzz_support.h"
#include "tests/oracle/payload_bodies.h"
#include "tests/oracle/reply_interpretation.h"
#include "tests/oracle/traces.h"

namespace vx_differential {

namespace {

// Shared by capture and oracle_messages; it is cleared before each run and moved out after it, so
// one run never sees another's text.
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
    // The backslash is escaped as well, so an escape in the output is never ambiguous: "a\b"
    // prints as a\x5Cb and a newline as \x0A.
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
  // A null formatted message writes nothing, not even the line end.
  if (formatted.isNull()) return;
  // Written with "%s": the line ends at a NUL byte.
  qt_captured() += std::string(formatted.toLocal8Bit().constData());
  qt_captured() += '\n';
}



}  // namespace

outcome qt_free(const std::string& reply, const std::string& request, const vxm_payloads& payloads) {
  // The decoded payloads are first turned into the bodies a server writes for them, so the Qt-free
  // side reads bytes.
  return qt_free(reply, request, archive_oracle::payload_bodies(payloads));
}

outcome qt_free(const std::string& reply, const std::string& request, const vx_wire::received_payloads& bodies) {
  outcome out;
  const vx_diagnostics::message_route route(
      [&out](vx_diagnostics::message_type, std::string_view line) { out.log += line; });
  // The reply trace comes before the interpretation, as in the request layer.
  route.debug(u"From server:  " + vx_diagnostics::quoted(vx_values::from_utf8(reply)));
  // The interpretation gets the same route, so its lines follow the reply trace in out.log.
  out.document = VXGUI::composeJsonFromResultPair(VXGUI::interpretReply(reply, request, bodies, route));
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
  // The oracle works on a copy, since its rows empty the payloads they consume.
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
  return difference(reply, request, archive_oracle::payload_bodies(payloads), payloads);
}

std::string difference(const std::string& reply, const std::string& request, const vx_wire::received_payloads& bodies,
                       const vxm_payloads& decoded) {
  const outcome ours = qt_free(reply, request, bodies);
  const outcome theirs = qt_oracle(reply, request, decoded);
  // An empty result means both document and log agree byte for byte.
  if (ours.document == theirs.document && ours.log == theirs.log) return {};
  return "document:\n  qt-free: " + ours.document + "\n  oracle:  " + theirs.document + "\nlog:\n  qt-free: " +
         ours.log + "\n  oracle:  " + theirs.log;
}

std::string payload_difference(std::string_view reply_bytes, std::string_view stream, const std::string& request) {
  constexpr std::string_view decode_failure = "unable to decode data: ";
  const vx_fuzz::received client = vx_fuzz::receive(reply_bytes, stream);
  vxm_payloads decoded;
  // The decodings are compared only when the client kept a payload member and either accepted the
  // body or refused it with a decode message; other refusals go straight to the reply comparison.
  if (client.member && (client.refusal.empty() || client.refusal.rfind(decode_failure, 0) == 0)) {
    const std::string theirs = archive_oracle::decode_member(decoded, *client.member, client.body);
    // The shared prefix is cut off, so the refusal "unable to decode data: bad count" compares as
    // "bad count" with the oracle's message.
    const std::string ours = client.refusal.empty() ? "" : client.refusal.substr(decode_failure.size());
    if (ours != theirs) return "refusal:\n  qt-free: " + ours + "\n  oracle:  " + theirs;
  }
  return difference(client.reply, request, client.payloads, decoded);
}

}  // namespace vx_differential
