/*
 * Carries SIGINT and SIGTERM from the handler to a watcher thread through a pipe, one byte per
 * signal holding its number. The watcher runs the first action on the first signal and the second
 * action on each later one, and it makes a pipe readable for each so that waits elsewhere can end.
 */
#include "cli/batch/interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace vx_cli {

namespace {

// Lock-free, so the handler may read it on whichever thread it runs.
std::atomic<int> signal_write_fd{-1};
// Ends the watcher; no signal has the number 0.
constexpr char quit_byte = 0;

extern "C" void note_signal(int signal) {
  // write() may change errno, which the interrupted code could be in the middle of reading.
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  (void)!::write(signal_write_fd.load(std::memory_order_relaxed), &byte, 1);
  errno = saved;
}

void make_readable(int fd) {
  const char byte = 1;
  (void)!::write(fd, &byte, 1);
}

}  // namespace

interruption::pipe_ends::pipe_ends() {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
}

interruption::pipe_ends::~pipe_ends() {
  for (const int fd : fds) ::close(fd);
}

interruption::interruption(action first, action second)
    : on_first_(std::move(first)), on_second_(std::move(second)) {
  // A burst of signals must never block the handler.
  (void)::fcntl(signals_[1], F_SETFL, O_NONBLOCK);
  // The watcher starts, and the write end is published, before the handlers are installed, so that
  // any signal that arrives is carried to a running watcher.
  watcher_ = std::thread([this] { watch(); });
  signal_write_fd = signals_[1];
  handlers_.emplace(std::initializer_list<int>{SIGINT, SIGTERM}, note_signal, SA_RESTART);
}

interruption::~interruption() {
  // The handlers go first so that no signal byte follows the quit byte; the quit byte then ends
  // the watcher's read loop.
  handlers_.reset();
  signal_write_fd = -1;
  (void)!::write(signals_[1], &quit_byte, 1);
  watcher_.join();
}

void interruption::watch() {
  char byte = 0;
  while (true) {
    const ssize_t n = ::read(signals_[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    // The end of the pipe, a read error or the quit byte stops the watcher.
    if (n <= 0 || byte == quit_byte) return;
    const int signal = static_cast<unsigned char>(byte);
    // first_signal_ is set before first_ becomes readable, so whoever wakes on first_fd finds it
    // set.
    if (first_signal_ == 0) {
      first_signal_ = signal;
      make_readable(first_[1]);
      on_first_(signal);
    } else {
      make_readable(second_[1]);
      on_second_(signal);
    }
  }
}

}  // namespace vx_cli
