#pragma once
// The text of one statement: an output stream over a string. Streams are
// kept for reuse, one per thread, so a statement does not pay for building
// a stream and its buffer.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace vx_logging_detail {

class TextBuffer : public std::streambuf {
 public:
  std::string& text() { return text_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) text_.push_back(traits_type::to_char_type(ch));
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    text_.append(data, static_cast<std::size_t>(count));
    return count;
  }

 private:
  std::string text_;
};

class TextStream : public std::ostream {
 public:
  TextStream() : std::ostream(nullptr) { rdbuf(&buffer_); }
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  std::string& text() { return buffer_.text(); }
  // Empty text, default formatting and a good state, as a new stream has.
  void reset();

 private:
  TextBuffer buffer_;
};

// A stream from the calling thread's spare, or a new one.
std::unique_ptr<TextStream> acquire_text_stream();
// Keeps the stream as the calling thread's spare when it has none.
void release_text_stream(std::unique_ptr<TextStream> stream);

}  // namespace vx_logging_detail
