/*
 * Converts the connection and logging enums to and from the texts of two fixed tables, where a
 * value's text sits at index value minus one, and joins each table into a comma-separated list.
 */
#include "logging/reporting_types.h"

#include <array>

namespace vx_reporting {

namespace {

const std::array<const char*, 2> kConnectionTexts{"TCP", "UDP"};
const std::array<const char*, 4> kLoggingTexts{"Local", "LocalSysLog", "RemoteSysLog", "RemoteServer"};

template <typename Texts>
std::string joined(const Texts& texts) {
  std::string out;
  for (const char* text : texts) {
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

// Values start at 1; `unknown` for anything outside the texts.
template <typename Enum, typename Texts>
bool lookup(const std::string& text, const Texts& texts, Enum unknown, Enum& out) {
  for (std::size_t n = 0; n < texts.size(); ++n) {
    if (text == texts[n]) {
      // Position n maps to value n + 1, so "UDP" at index 1 gives ConnectionType 2.
      out = static_cast<Enum>(n + 1);
      return true;
    }
  }
  out = unknown;
  return false;
}

template <typename Enum, typename Texts>
std::string text_of(Enum value, const Texts& texts) {
  const auto n = static_cast<std::size_t>(value);
  // Zero and anything past the table, such as UNKNOWN (one past the last text), fall to "UNKNOWN";
  // the n >= 1 test also keeps n - 1 from wrapping.
  return n >= 1 && n <= texts.size() ? texts[n - 1] : "UNKNOWN";
}

}  // namespace

std::string to_string(ConnectionType type) { return text_of(type, kConnectionTexts); }
std::string to_string(LoggingType type) { return text_of(type, kLoggingTexts); }

bool from_string(const std::string& text, ConnectionType& type) {
  return lookup(text, kConnectionTexts, ConnectionType::UNKNOWN, type);
}

bool from_string(const std::string& text, LoggingType& type) {
  return lookup(text, kLoggingTexts, LoggingType::UNKNOWN, type);
}

std::string all_connection_types() { return joined(kConnectionTexts); }
std::string all_logging_types() { return joined(kLoggingTexts); }

}  // namespace vx_reporting
