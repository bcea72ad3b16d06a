#pragma once
// SIGINT and SIGTERM during a batch: the first stops the reading of
// requests, a second one ends the program. A signal handler may do next to
// nothing, so the signals reach a thread of their own through a pipe, and
// that thread runs the caller's actions.

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "cli/signal_handlers.h"

namespace vx_cli {

class interruption {
 public:
  // Runs on the watcher thread with the signal's number.
  using action = std::function<void(int signal)>;

  // Creates the pipes, starts the watcher and then installs the handlers
  // (a signal that the caller ignores stays ignored). Throws
  // std::system_error when a pipe or the thread cannot be made; nothing is
  // installed then. One at a time.
  interruption(action first, action second);
  // Restores the handlers and stops the watcher.
  ~interruption();
  interruption(const interruption&) = delete;
  interruption& operator=(const interruption&) = delete;

  // Readable (never read) once the first signal has come, so that a wait
  // for input can end on it; -1 when no signal can come.
  int first_fd() const { return first_[0]; }
  // Readable (never read) once a second signal has come, so that a write
  // that waits can give way (document_output.h).
  int second_fd() const { return second_[0]; }
  // The number of the first signal; 0 until it comes.
  int first_signal() const { return first_signal_; }

 private:
  struct pipe_ends {
    pipe_ends();  // throws std::system_error
    ~pipe_ends();
    int fds[2] = {-1, -1};
    int operator[](int end) const { return fds[end]; }
  };
  void watch();

  action on_first_;
  action on_second_;
  pipe_ends signals_;  // from the handler to the watcher
  pipe_ends first_;
  pipe_ends second_;
  std::atomic<int> first_signal_{0};
  std::thread watcher_;
  std::optional<scoped_signal_handler> handlers_;
};

}  // namespace vx_cli
