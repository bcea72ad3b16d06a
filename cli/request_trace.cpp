#include "cli/request_trace.h"

#include <system_error>
#include <utility>

#include <QDebug>

namespace vx_cli {

namespace {

void write_trace(const QString& masked_request) { qDebug() << "To server: " << masked_request; }

}  // namespace

request_trace::request_trace(QString masked_request) {
  try {
    writer_ = std::thread([text = std::move(masked_request)] { write_trace(text); });
  } catch (const std::system_error&) {
    write_trace(masked_request);
  }
}

request_trace::~request_trace() { wait(); }

void request_trace::wait() {
  if (writer_.joinable()) writer_.join();
}

}  // namespace vx_cli
