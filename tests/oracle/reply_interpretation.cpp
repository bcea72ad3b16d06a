/*
 * Turns one management reply into a result pair: the reply is decoded, first_match picks the first
 * row of the dispatch order that fits it, and that row builds the pair from the raw and decoded
 * texts, the request, the payloads and the matched keyword length. Any exception from a row ends
 * as a Failure pair instead of leaving the function.
 */
#include "tests/oracle/reply_interpretation.h"

#include <exception>

#include <QObject>
#include <QString>

#include "tests/oracle/dispatch_order.h"
#include "tests/oracle/extraction.h"
#include "tests/oracle/payload_defect.h"

namespace qt_oracle {

bool serverReplyAnalyser(const char* reply, const char* keyword) {
  // The keyword must prefix the decoded reply exactly, case included.
  return QString::fromUtf8(reply).startsWith(QString::fromUtf8(keyword), Qt::CaseSensitive);
}

ResultPair interpretReply(const std::string& reply, const std::string& request,
                          vxm_payloads& payloads) {
  // A row must never end the tool without a result document: whatever it
  // throws becomes a Failure that says what went wrong.
  try {
    const QString text = decode(reply);
    const dispatch_match match = first_match(reply, text, request);
    if (match.test == nullptr) {
      return {Failure, QObject::tr("We don't know how to parse this server response:  %1").arg(text)};
    }
    return match.test->build(reply_input{reply, text, request, payloads, match.keyword_length});
  } catch (const payload_defect& defect) {
    // payload_defect is caught first so that its own message, naming the missing key, is the
    // Failure text.
    return {Failure, defect.message()};
  } catch (const std::exception& error) {
    return {Failure, QObject::tr("Unable to interpret the server reply: %1")
                         .arg(QString::fromUtf8(error.what()))};
  } catch (...) {
    return {Failure, QObject::tr("Unable to interpret the server reply: unknown error")};
  }
}

}  // namespace qt_oracle
