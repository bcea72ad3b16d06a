/*
 * Small text helpers for the reply rows: UTF-8 decoding, splitting that keeps empty parts, removal
 * of colour escapes, and decoding a list of texts while freeing their bytes.
 */
#include "tests/oracle/extraction.h"

#include <QRegExp>

namespace qt_oracle {

QString decode(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

QStringList split_keeping_empty(const QString& text, const QString& separator) {
  return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString remove_colour_escapes(QString text) {
  // Cheap exit: most logs carry no escape at all.
  if (!text.contains(QChar(0x1B))) return text;
  // The pattern is compiled once, on first use. It needs at least one digit or ';' before 'm', so
  // a bare "\x1B[m" stays in the text.
  static const QRegExp colour(QStringLiteral("\\x1B\\[([\\d;]+)m"), Qt::CaseSensitive,
                              QRegExp::RegExp);
  return text.remove(colour);
}

QStringList take_text_list(std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<int>(texts.size()));
  for (std::string& t : texts) {
    list.append(decode(t));
    // Each byte buffer is released as soon as its decoded copy exists, and the outer vector is
    // released after the loop.
    std::string().swap(t);
  }
  std::vector<std::string>().swap(texts);
  return list;
}

}  // namespace qt_oracle
