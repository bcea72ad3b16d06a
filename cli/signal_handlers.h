#pragma once
// The one place where vx_command changes what signals do: a handler
// installed for a while, with the previous disposition restored afterwards.
// A signal that the caller ignores (a job started with nohup, a background
// job of a shell without job control) stays ignored.

#include <csignal>
#include <initializer_list>
#include <vector>

namespace vx_cli {

class scoped_signal_handler {
 public:
  // Installs `handler` with `flags` (sigaction's sa_flags) for each of
  // `signals` that is not ignored; while it runs, all of `signals` are
  // blocked.
  scoped_signal_handler(std::initializer_list<int> signals, void (*handler)(int), int flags = 0);
  // Restores what each signal did before.
  ~scoped_signal_handler();
  scoped_signal_handler(const scoped_signal_handler&) = delete;
  scoped_signal_handler& operator=(const scoped_signal_handler&) = delete;

 private:
  struct saved {
    int signal;
    struct sigaction previous;
  };
  std::vector<saved> saved_;
};

// From now on a write to a pipe or socket whose reader has gone fails with
// EPIPE instead of ending the program, so that a document that cannot be
// written is reported like any failed write.
void ignore_broken_pipes();

}  // namespace vx_cli
