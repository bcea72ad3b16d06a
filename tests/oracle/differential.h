#pragma once
// The Qt-free reply interpretation, result document and traces held against
// the Qt-based oracle: the same input through both, the bytes compared.

#include <functional>
#include <string>

#include "records/vxm_payloads.h"

namespace vx_differential {

// What one side makes of a reply: the result document as printed and the
// lines written to standard error meanwhile.
struct outcome {
  std::string document;
  std::string log;
};

// Each side works on its own copy of `payloads`.
outcome qt_free(const std::string& reply, const std::string& request, const vxm_payloads& payloads);
outcome qt_oracle(const std::string& reply, const std::string& request, const vxm_payloads& payloads);

// Empty when both sides make the same bytes of `reply` (and `request`,
// `payloads`); otherwise both sides' bytes, for a failure message.
std::string difference(const std::string& reply, const std::string& request, const vxm_payloads& payloads);

// `bytes` with everything but printable ASCII as \xHH, for messages.
std::string printable(const std::string& bytes);

// What Qt's default handler writes to standard error while `run` runs.
std::string oracle_messages(const std::function<void()>& run);

}  // namespace vx_differential
