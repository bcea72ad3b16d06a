#pragma once
// What a reply row reads, and the ways rows cut values out of a reply.
//
// All texts are decoded from UTF-8; invalid sequences become replacement
// characters rather than errors.

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "tests/oracle/vxm_payloads.h"
#include "records/wire_texts.h"

namespace qt_oracle {

// Separators inside replies: items of a list, and sub-items of one item.
using vx_wire::item_separator;
using vx_wire::list_separator;

// Everything one row may read. References only: the caller owns the reply,
// the request and the payloads for the duration of the row. Rows may move
// data out of `payloads` (they are consumed once).
struct reply_input {
  const std::string& reply;    // reply bytes as received
  const QString& text;         // the whole reply, decoded
  const std::string& request;  // the request as sent (user name, password included)
  vxm_payloads& payloads;
  int keyword_length;          // characters of the keyword that matched

  // The reply after the matched keyword; a blank after the keyword stays.
  QString rest() const { return text.mid(keyword_length); }
  // Between the first and the second ':' of the reply; everything after the
  // first ':' when there is no second one; empty when there is no ':'.
  QString field() const { return text.section(QLatin1Char(':'), 1, 1); }
};

QString decode(const std::string& bytes);

// Cut at every `separator`, case-sensitively, keeping empty parts.
QStringList split_keeping_empty(const QString& text, const QString& separator);

// Deletes terminal colour sequences (escape, '[', digits and ';', 'm');
// other escape sequences stay.
QString remove_colour_escapes(QString text);

// Decodes every text of `texts` in order and empties `texts` as it goes, so
// the bytes and their decoded copies never coexist in full.
QStringList take_text_list(std::vector<std::string>& texts);

}  // namespace qt_oracle
