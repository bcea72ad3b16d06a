#pragma once
// A buffered writer of compact JSON text, for documents too large to build as
// values first: the payload rows write their lists straight from the bytes
// of the payload. Strings are written from UTF-8 bytes exactly as
// compact_json() writes the text that from_utf8() decodes from them (a
// leading byte order mark dropped, each byte outside a well-formed sequence
// as U+FFFD, the same escapes), without decoding them first.
//
// The writer collects output in a fixed buffer and hands it to its sink each
// time the buffer fills and on flush(); it never allocates after
// construction. The sink sees the output in order, in pieces of any size.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "values/text.h"

namespace vx_values {

class json_writer {
 public:
  // Receives each full buffer, and the rest on flush(). `context` is the
  // sink's own state.
  using sink = void (*)(void* context, std::string_view piece);

  json_writer(sink to, void* context);
  // Appends everything to `out`.
  explicit json_writer(std::string& out);
  json_writer(const json_writer&) = delete;
  json_writer& operator=(const json_writer&) = delete;
  // Flushes what is left.
  ~json_writer();

  // Punctuation and other text that needs no escaping.
  void raw(char c) {
    if (at_ == capacity) flush();
    buffer_[at_++] = c;
  }
  void raw(std::string_view text);
  // A JSON string holding the text that `bytes` decode to.
  void utf8_string(std::string_view bytes);
  // The same without the quotes: for a string made of several texts, each
  // decoded on its own. A leading byte order mark is dropped only where
  // `opens_text` says that a text begins there.
  void utf8_content(std::string_view bytes, bool opens_text = true);
  // A JSON string of UTF-16 units, as compact_json() writes a text.
  void text_string(text_view units);
  void number(long long n);
  void unsigned_number(unsigned long long n);

  // Hands everything buffered to the sink.
  void flush();

  // A JSON string written in pieces: the text that the concatenation of
  // every piece decodes to, however the pieces cut its sequences. The
  // opening quote is written with the first character, so that an empty
  // text can still be written as null.
  class string_in_pieces {
   public:
    explicit string_in_pieces(json_writer& out);
    string_in_pieces(const string_in_pieces&) = delete;
    string_in_pieces& operator=(const string_in_pieces&) = delete;
    ~string_in_pieces();

    void append(std::string_view bytes);
    // Ends the string; an empty text is written as `empty` ("\"\"" or
    // "null"). Nothing more may be appended.
    void finish(std::string_view empty = "\"\"");

   private:
    void encode(bool final);

    json_writer& out_;
    std::string pending_;  // bytes not yet encoded: at most a buffer's worth
    bool started_ = false;
    bool opened_ = false;
    bool finished_ = false;
  };

  static constexpr std::size_t capacity = 64 * 1024;

 private:
  // Encodes bytes[at, ...) into the buffer up to `end` (or a little further,
  // to complete the sequence that starts before it), and returns where it
  // stopped. With `final` false it stops before a sequence that the bytes
  // after `end` could still complete.
  std::size_t encode_utf8(std::string_view bytes, std::size_t at, std::size_t end, bool final);
  // Room for `n` more bytes (at most capacity) in the buffer.
  void make_room(std::size_t n) {
    if (capacity - at_ < n) flush();
  }

  sink to_;
  void* context_;
  std::unique_ptr<char[]> buffer_;
  std::size_t at_ = 0;
};

}  // namespace vx_values
