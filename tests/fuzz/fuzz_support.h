#pragma once
// What both fuzz targets share: the client's view of a reply text, and a
// quiet Qt message log (the rows log through it; printing every run would
// slow the fuzzer down without finding anything).

#include <cstddef>
#include <string>
#include <string_view>

#include <QtGlobal>

namespace vx_fuzz {

inline void silence_qt_log() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// The client reads at most 1024 bytes of reply text and ends it at the first
// zero byte.
inline std::string reply_text(std::string_view bytes) {
  bytes = bytes.substr(0, 1024);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace vx_fuzz
