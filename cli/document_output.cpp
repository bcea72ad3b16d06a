#include "cli/document_output.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx_cli {

namespace {

// Waits until `fd` takes bytes or `stop_fd` is readable; false for the latter.
bool wait_until_writable(int fd, int stop_fd) {
  while (true) {
    pollfd watched[2] = {{fd, POLLOUT, 0}, {stop_fd, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return true;  // the write itself then says what is wrong
    }
    // An error or a hang-up of `fd` is for the write to report.
    if (watched[0].revents != 0) return true;
    if (watched[1].revents != 0) return false;
  }
}

}  // namespace

write_outcome write_all(int fd, std::string_view bytes, int stop_fd) {
  // A pipe that has room for anything has room for PIPE_BUF bytes, so such
  // a write never blocks; a regular file never keeps a writer waiting.
  struct stat status {};
  const bool may_block = stop_fd >= 0 && !(::fstat(fd, &status) == 0 && S_ISREG(status.st_mode));
  while (!bytes.empty()) {
    std::size_t chunk = bytes.size();
    if (may_block) {
      if (!wait_until_writable(fd, stop_fd)) return {write_outcome::status::abandoned, 0};
      chunk = std::min<std::size_t>(chunk, PIPE_BUF);
    }
    const ssize_t n = ::write(fd, bytes.data(), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Someone made the descriptor non-blocking; wait for it instead.
        pollfd writable{fd, POLLOUT, 0};
        (void)::poll(&writable, 1, stop_fd >= 0 ? 100 : -1);
        continue;
      }
      return {write_outcome::status::failed, errno};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string lost_document_message(std::optional<std::uint64_t> line, int error, bool request_sent) {
  std::string message = "vx_command: the result document";
  if (line) message += " of line " + std::to_string(*line);
  message += error != 0 ? " could not be written to standard output: " + std::string(std::strerror(error))
                        : " was not written to standard output";
  message += request_sent ? " (the request itself was sent)" : " (the request was not sent)";
  message += '\n';
  return message;
}

bool print_document(const std::string& document, bool request_sent) {
  const std::string line = document + '\n';
  const write_outcome outcome = write_all(1, line);
  if (outcome.what == write_outcome::status::written) return true;
  (void)write_all(2, lost_document_message(std::nullopt, outcome.error, request_sent));
  return false;
}

}  // namespace vx_cli
