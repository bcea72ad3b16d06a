#pragma once
// A payload that lacks something a row must read. Rows throw it; the
// interpretation turns it into a Failure pair carrying `message()`.

#include <stdexcept>

#include <QString>

namespace qt_oracle {

class payload_defect : public std::runtime_error {
 public:
  // `message` is the user message, already translated.
  explicit payload_defect(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}

  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace qt_oracle
