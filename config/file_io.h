#pragma once
// Low-level file output shared by the configuration writer and the log file.

#include <cstddef>

namespace velarion {

// Owns one open file descriptor and closes it on destruction; a negative
// value owns nothing. Neither copied nor moved.
class file_descriptor {
 public:
  explicit file_descriptor(int fd) : fd_(fd) {}
  ~file_descriptor();
  file_descriptor(const file_descriptor&) = delete;
  file_descriptor& operator=(const file_descriptor&) = delete;
  int get() const { return fd_; }
  // Closes the descriptor now, for callers that must know whether the
  // last buffered write reached the file: true when close(2) succeeded.
  // Afterwards it owns nothing; false when it owned nothing.
  bool close();

 private:
  int fd_;
};

// Writes all `size` bytes of `data` to `fd`, retrying after interruptions
// and short writes. False (with errno set) on the first failing write.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace velarion
