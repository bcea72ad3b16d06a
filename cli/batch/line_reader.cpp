/*
 * Reads a descriptor in 64 KiB blocks and splits them at line feeds. next() carries a line's text
 * across blocks, while fill() refills the block and, when a wake descriptor is given, first waits
 * with poll on both. Once fill() stops, its result is kept and returned by every later call, with
 * the count of lines read.
 */
#include "cli/batch/line_reader.h"

#include <cerrno>
#include <string_view>

#include <poll.h>
#include <unistd.h>

namespace vx_cli {

namespace {
constexpr std::size_t block_bytes = 64 * 1024;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
}

line_reader::line_reader(int fd, std::size_t max_bytes, int wake_fd)
    : fd_(fd), wake_fd_(wake_fd), max_bytes_(max_bytes) {}

bool line_reader::fill() {
  while (true) {
    if (wake_fd_ >= 0) {
      pollfd watched[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        stop_ = {status::failed, {}, number_, errno};
        break;
      }
      // The wake descriptor wins even when input is also ready, and a hang-up or error on it
      // counts as a wake.
      if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        stop_ = {status::interrupted, {}, number_, 0};
        break;
      }
      if (watched[0].revents == 0) continue;
    }
    block_.resize(block_bytes);
    const ssize_t n = ::read(fd_, block_.data(), block_.size());
    // Interrupted and would-block reads are retried.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      stop_ = {status::failed, {}, number_, errno};
      break;
    }
    block_.resize(static_cast<std::size_t>(n));
    at_ = 0;
    if (n == 0) {
      stop_ = {status::end, {}, number_, 0};
      break;
    }
    return true;
  }
  block_.clear();
  at_ = 0;
  stopped_ = true;
  return false;
}

line_reader::result line_reader::next() {
  if (stopped_) {
    stop_.number = number_;
    return stop_;
  }
  result line{status::line, {}, number_ + 1, 0};
  // Room for what does not count: the mark before the first line and the
  // carriage return of a line end.
  const std::size_t kept = max_bytes_ + (number_ == 0 ? byte_order_mark.size() : 0) + 1;
  bool any = false;
  bool line_feed = false;
  while (true) {
    if (at_ == block_.size() && !fill()) {
      // A last line without its line end counts; a line cut short by an
      // interruption or a failure does not.
      if (any && stop_.what == status::end) break;
      stop_.number = number_;
      return stop_;
    }
    any = true;
    const std::size_t end = block_.find('\n', at_);
    const std::size_t stop = end == std::string::npos ? block_.size() : end;
    if (line.what == status::line) {
      // Once the line is over the allowance, its text is dropped and its memory freed, and the
      // rest of the line up to its line feed is skipped.
      if (line.text.size() + (stop - at_) > kept) {
        line.what = status::overlong;
        std::string().swap(line.text);
      } else {
        line.text.append(block_, at_, stop - at_);
      }
    }
    at_ = stop;
    if (end != std::string::npos) {
      ++at_;
      line_feed = true;
      break;
    }
  }
  ++number_;
  if (line.what == status::line) {
    // The mark is removed only from the first line.
    if (number_ == 1 && line.text.compare(0, byte_order_mark.size(), byte_order_mark) == 0) {
      line.text.erase(0, byte_order_mark.size());
    }
    // A carriage return is removed only before a line feed, so a last line without one keeps it.
    if (line_feed && !line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    // The final check is against the true bound, now that the mark and the carriage return are
    // gone.
    if (line.text.size() > max_bytes_) {
      line.what = status::overlong;
      std::string().swap(line.text);
    }
  }
  return line;
}

}  // namespace vx_cli
