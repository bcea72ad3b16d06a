#pragma once
// A payload that lacks something a row must read. Rows throw it; the
// interpretation turns it into a Failure pair carrying `message()`.

#include <stdexcept>

#include "values/text.h"

namespace VXGUI {

class payload_defect : public std::runtime_error {
 public:
  // `message` is the user message, already translated.
  explicit payload_defect(vx_values::text message)
      : std::runtime_error(vx_values::to_utf8(message)), message_(std::move(message)) {}

  const vx_values::text& message() const { return message_; }

 private:
  vx_values::text message_;
};

}  // namespace VXGUI
