#pragma once
// The lines of a descriptor, read in blocks, each line bounded: memory stays
// the same whatever the input holds.
//
// A line ends at a line feed; a carriage return just before it belongs to
// the line end, and a UTF-8 byte order mark at the very start of the input
// belongs to no line (editors on some systems write both). Neither is in a
// line's text, nor counts against the bound.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx_cli {

class line_reader {
 public:
  enum class status {
    line,         // `text` holds the line, without its line end (or a leading byte order mark)
    overlong,     // the line was longer than the bound; skipped to its end
    end,          // no more input
    interrupted,  // `wake_fd` became readable first
    failed,       // reading failed; `error` holds errno
  };
  struct result {
    status what = status::end;
    std::string text;
    // Of the line, counted from 1; otherwise how many lines came before.
    std::uint64_t number = 0;
    int error = 0;
  };

  // Reads `fd`, which stays open and owned by the caller. While waiting for
  // input, a readable `wake_fd` (when not -1) interrupts; it is not read.
  line_reader(int fd, std::size_t max_bytes, int wake_fd = -1);
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;

  // The next line. A last line without a line end counts; after end,
  // interrupted or failed, every call returns the same.
  result next();

 private:
  // Refills the block; false with `stopped_` set at the end or on failure.
  bool fill();

  int fd_;
  int wake_fd_;
  std::size_t max_bytes_;
  std::string block_;
  std::size_t at_ = 0;
  std::uint64_t number_ = 0;
  bool stopped_ = false;
  result stop_;
};

}  // namespace vx_cli
