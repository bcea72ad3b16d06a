#pragma once
// Running the project's real programs from tests: a child process with its
// standard output and error collected, always bounded in time.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

namespace vx_test {

// Children of tests start with every signal at its default action and none
// blocked, whatever the test program inherited. A test run from a background
// job of a non-interactive shell has SIGINT ignored, and an ignored signal
// stays ignored across exec, so a test of what SIGINT does would fail there.
class default_signals {
 public:
  default_signals();
  ~default_signals();
  default_signals(const default_signals&) = delete;
  default_signals& operator=(const default_signals&) = delete;
  // For posix_spawn.
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The same in a child between fork and exec (async-signal-safe).
void reset_signals_in_child();

// For the duration of a test that raises SIGINT or SIGTERM in its own
// process: both at their default actions, the previous ones restored after.
class default_interrupt_actions {
 public:
  default_interrupt_actions();
  ~default_interrupt_actions();
  default_interrupt_actions(const default_interrupt_actions&) = delete;
  default_interrupt_actions& operator=(const default_interrupt_actions&) = delete;

 private:
  struct sigaction previous_[2];
};

struct process_result {
  int exit_status = -1;  // -1 when killed by a signal or by the time bound
  bool timed_out = false;
  std::string out;
  std::string err;
  std::chrono::milliseconds elapsed{0};
  long peak_rss_kib = 0;  // the child's peak resident set size
};

// Environment changes for a child: `set` adds or overrides variables,
// `unset` removes them; everything else is inherited.
struct child_environment {
  std::map<std::string, std::string> set;
  std::vector<std::string> unset;
};

// Runs `program` with `arguments` (without argv[0]) and waits at most
// `bound`; on expiry the child is killed and timed_out is set.
process_result run_process(const std::string& program, const std::vector<std::string>& arguments,
                           const child_environment& environment = {},
                           std::chrono::milliseconds bound = std::chrono::seconds(30));

// Like run_process, with standard input a pipe that holds `input` and then
// ends (/dev/null without `input`).
process_result run_process_with_input(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::optional<std::string>& input,
                                      const child_environment& environment = {},
                                      std::chrono::milliseconds bound = std::chrono::seconds(30));

// A child that runs in the background until stop() or destruction, which
// send SIGTERM and wait (then SIGKILL after a bound). Its standard error goes
// to `error_file` when that is not empty (created or truncated), else to the
// test's own.
class background_process {
 public:
  background_process(const std::string& program, const std::vector<std::string>& arguments,
                     const child_environment& environment = {},
                     const std::string& error_file = {});
  ~background_process();
  background_process(const background_process&) = delete;
  background_process& operator=(const background_process&) = delete;

  // Reads one line of the child's standard output, waiting at most `bound`;
  // empty on end of output or expiry.
  std::string read_line(std::chrono::milliseconds bound);
  // Stops the child; its exit status, or -1 when it had to be killed.
  int stop();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string pending_;
  int status_ = -1;
};

// The project's directories, as compiled into the test programs.
std::string build_dir();
std::string source_dir();

}  // namespace vx_test
