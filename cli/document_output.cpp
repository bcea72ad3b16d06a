#include "cli/document_output.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/jsoncomposing.h"
#include "values/json_writer.h"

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

write_outcome write_document(int fd, const VXGUI::ResultPair& result, int stop_fd) {
  struct destination {
    int fd;
    int stop_fd;
    write_outcome outcome;
  } to{fd, stop_fd, {}};
  const auto write_piece = [](void* context, std::string_view piece) {
    auto& d = *static_cast<destination*>(context);
    if (d.outcome.what == write_outcome::status::written) d.outcome = write_all(d.fd, piece, d.stop_fd);
  };
  {
    vx_values::json_writer writer(write_piece, &to);
    VXGUI::writeJsonFromResultPair(result, writer);
    writer.raw('\n');
  }
  return to.outcome;
}

namespace {

bool reported(const write_outcome& outcome, bool request_sent) {
  if (outcome.what == write_outcome::status::written) return true;
  (void)write_all(2, lost_document_message(std::nullopt, outcome.error, request_sent));
  return false;
}

}  // namespace

bool print_document(const std::string& document, bool request_sent) {
  return reported(write_all(1, document + '\n'), request_sent);
}

bool print_document(const VXGUI::ResultPair& result, bool request_sent) {
  return reported(write_document(1, result), request_sent);
}

}  // namespace vx_cli
