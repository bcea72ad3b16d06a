/*
 * Keeps at most one spare stream per thread in a thread-local slot: acquire takes it or builds one
 * with 256 reserved characters, and release resets a stream into an empty slot or destroys it.
 */
#include "logging/text_stream.h"

namespace vx_logging_detail {

namespace {

struct SpareStream {
  TextStream* stream = nullptr;
  bool alive = true;
  ~SpareStream() {
    delete stream;
    stream = nullptr;
    // Statements from later thread-exit destructors then get fresh streams.
    alive = false;
  }
};

thread_local SpareStream spare;

}  // namespace

void TextStream::reset() {
  text().clear();
  clear();
  flags(std::ios_base::skipws | std::ios_base::dec);
  width(0);
  precision(6);
  fill(' ');
}

std::unique_ptr<TextStream> acquire_text_stream() {
  if (spare.stream != nullptr) {
    std::unique_ptr<TextStream> taken(spare.stream);
    spare.stream = nullptr;
    return taken;
  }
  auto stream = std::make_unique<TextStream>();
  stream->text().reserve(256);
  return stream;
}

void release_text_stream(std::unique_ptr<TextStream> stream) {
  // Once the slot's destructor has run at thread exit, alive is false and released streams are
  // simply destroyed.
  if (!stream || !spare.alive || spare.stream != nullptr) return;
  stream->reset();
  spare.stream = stream.release();
}

}  // namespace vx_logging_detail
