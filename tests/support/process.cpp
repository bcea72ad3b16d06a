/*
 * Runs test children through posix_spawn, with their standard output and error on pipes and their
 * environment built from the test program's own with the caller's changes applied. spawn does the
 * shared setup, and the spawn-time attributes from default_signals put every signal at its default
 * action with none blocked. run_process_with_input first writes any input, then drains both pipes
 * in one poll loop until both end or the deadline passes, and finally reaps the child with wait4
 * to collect its exit status and peak memory. background_process keeps only the output pipe and
 * buffers partial lines across read_line calls; stop sends SIGTERM and escalates to SIGKILL.
 * default_interrupt_actions saves the SIGINT and SIGTERM actions on construction and puts them
 * back on destruction.
 */
#include "tests/support/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here because make_environment walks the test program's own environment.
extern char** environ;

namespace vx_test {

default_signals::default_signals() {
  posix_spawnattr_init(&attributes_);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  // The full default set and the empty mask take effect only because the flags set both
  // POSIX_SPAWN_SETSIGDEF and POSIX_SPAWN_SETSIGMASK.
  posix_spawnattr_setsigdefault(&attributes_, &all);
  posix_spawnattr_setsigmask(&attributes_, &none);
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

default_signals::~default_signals() { posix_spawnattr_destroy(&attributes_); }

void reset_signals_in_child() {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  // sigaction fails for SIGKILL, SIGSTOP and unused numbers, and those results are ignored, so the
  // loop can cover the whole range.
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &by_default, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

default_interrupt_actions::default_interrupt_actions() {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  ::sigaction(SIGINT, &by_default, &previous_[0]);
  ::sigaction(SIGTERM, &by_default, &previous_[1]);
}

default_interrupt_actions::~default_interrupt_actions() {
  ::sigaction(SIGINT, &previous_[0], nullptr);
  ::sigaction(SIGTERM, &previous_[1], nullptr);
}

namespace {

using clock = std::chrono::steady_clock;

// A name found in `set` is dropped from the inherited list and appended at the end with its new
// value, so it never appears twice. For example, PATH=/bin with set {PATH: /x} and unset {HOME}
// yields the environment without HOME and with PATH=/x last.
std::vector<std::string> make_environment(const child_environment& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // An entry without '=' makes find return npos, so the whole entry is taken as the name.
    const std::string name = text.substr(0, text.find('='));
    bool dropped = changes.set.count(name) > 0;
    for (const auto& unset : changes.unset) dropped = dropped || unset == name;
    if (!dropped) result.push_back(text);
  }
  for (const auto& [name, value] : changes.set) result.push_back(name + "=" + value);
  return result;
}

// The pointers point into the strings' buffers, so `texts` must outlive the result and stay
// unchanged. The trailing null ends the argv or envp array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Starts the child with stdout (and optionally stderr) connected to pipes, or
// stderr to `error_file`. Standard input is `in_fd` when it is given, else
// /dev/null.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const child_environment& environment, int& out_fd, int* err_fd, int in_fd = -1,
            const std::string& error_file = {}) {
  int out_pipe[2];
  int err_pipe[2] = {-1, -1};
  // O_CLOEXEC keeps the test program's pipe ends out of other children. The dup2 actions give the
  // child descriptors 0, 1 and 2 without that flag.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (err_fd != nullptr && ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  if (err_fd != nullptr) posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  if (err_fd == nullptr && !error_file.empty()) {
    // The file is opened in the child. Mode 0600 applies only when the file is created.
    posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (in_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }

  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  auto argv = pointers(argv_texts);
  auto env_texts = make_environment(environment);
  auto envp = pointers(env_texts);
  pid_t pid = -1;
  // The attributes only need to live until posix_spawn returns.
  const default_signals signals;
  const int failed =
      ::posix_spawn(&pid, program.c_str(), &actions, signals.attributes(), argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  if (err_fd != nullptr) ::close(err_pipe[1]);
  if (failed != 0) {
    ::close(out_pipe[0]);
    if (err_fd != nullptr) ::close(err_pipe[0]);
    // posix_spawn returns the error number rather than setting errno, hence strerror(failed).
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  }
  out_fd = out_pipe[0];
  if (err_fd != nullptr) *err_fd = err_pipe[0];
  return pid;
}

// A child may end before it reads its input; that must not raise SIGPIPE in
// the test program. Inputs of tests are far below the pipe's capacity, so
// the write never blocks.
void write_ignoring_closed_reader(int fd, const std::string& text) {
  // SIGPIPE is blocked for this thread only. On EPIPE, sigtimedwait with a zero timeout takes the
  // pending signal, so restoring the mask does not deliver it.
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  if (::write(fd, text.data(), text.size()) < 0 && errno == EPIPE) {
    const timespec no_wait{0, 0};
    ::sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Death by a signal gives -1, the same value as a timeout.
int exit_status_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Waits for `pid` at most `bound`; true when it ended.
bool wait_bounded(pid_t pid, int& status, std::chrono::milliseconds bound,
                  rusage* usage = nullptr) {
  const auto deadline = clock::now() + bound;
  while (true) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, usage);
    if (done == pid) return true;
    // A failed wait, such as ECHILD for a child that was already reaped, ends the wait with
    // `status` left unchanged.
    if (done < 0) return true;
    if (clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

process_result run_process(const std::string& program, const std::vector<std::string>& arguments,
                           const child_environment& environment, std::chrono::milliseconds bound) {
  return run_process_with_input(program, arguments, std::nullopt, environment, bound);
}

process_result run_process_with_input(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::optional<std::string>& input,
                                      const child_environment& environment, std::chrono::milliseconds bound) {
  process_result result;
  const auto start = clock::now();
  int out_fd = -1;
  int err_fd = -1;
  int in_pipe[2] = {-1, -1};
  // Without `input`, in_pipe[0] stays -1 and spawn opens /dev/null instead.
  if (input && ::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = -1;
  try {
    pid = spawn(program, arguments, environment, out_fd, &err_fd, in_pipe[0]);
  } catch (...) {
    // Both ends of the input pipe are closed before the exception goes on.
    if (input) ::close(in_pipe[0]), ::close(in_pipe[1]);
    throw;
  }
  if (input) {
    ::close(in_pipe[0]);
    write_ignoring_closed_reader(in_pipe[1], *input);
    ::close(in_pipe[1]);
  }
  // The deadline counts from `start`, so spawning and writing the input use up part of `bound`.
  const auto deadline = start + bound;
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // Both pipes are drained in the same loop, so a child that fills its error pipe cannot stall
  // while the test program is reading only its output.
  int open_fds = 2;
  char buffer[65536];
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    // EINTR just repeats the loop with a recomputed timeout. Any other poll error stops reading.
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up also sets revents. read then returns 0 and the descriptor is closed, as it is on
      // a read error.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // A negative fd makes poll ignore that entry from then on.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  rusage usage{};
  // Once both pipes have ended, the child normally exits at once. It gets 5 s before SIGKILL, and
  // wait4 also fills `usage`.
  if (!wait_bounded(pid, status, std::chrono::seconds(5), &usage)) {
    ::kill(pid, SIGKILL);
    ::wait4(pid, &status, 0, &usage);
    result.timed_out = true;
  }
  // On Linux, ru_maxrss is given in kibibytes.
  result.peak_rss_kib = usage.ru_maxrss;
  // A timeout forces -1 even when the child managed to exit after being killed.
  result.exit_status = result.timed_out ? -1 : exit_status_of(status);
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
  return result;
}

background_process::background_process(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const child_environment& environment,
                                       const std::string& error_file) {
  // Standard input is /dev/null, and no error pipe is made: standard error goes to `error_file` or
  // is inherited.
  pid_ = spawn(program, arguments, environment, out_fd_, nullptr, -1, error_file);
}

background_process::~background_process() {
  stop();
  // stop reaps the child before its output pipe is closed.
  if (out_fd_ >= 0) ::close(out_fd_);
}

std::string background_process::read_line(std::chrono::milliseconds bound) {
  const auto deadline = clock::now() + bound;
  while (true) {
    // Anything after the first newline stays in pending_ for the next call. For example, after
    // reading "a\nb", this call returns "a" and "b" waits in the buffer.
    const auto newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0 || out_fd_ < 0) return {};
    pollfd fd{out_fd_, POLLIN, 0};
    // A poll timeout or interruption loops back to check the deadline again.
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
    // At end of output, any unterminated text left in pending_ is not returned.
    if (n <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

int background_process::stop() {
  // Once the child has been reaped, later calls, including the one in the destructor, return the
  // stored status.
  if (pid_ < 0) return status_;
  ::kill(pid_, SIGTERM);
  int status = 0;
  if (wait_bounded(pid_, status, std::chrono::seconds(10))) {
    status_ = exit_status_of(status);
  } else {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    status_ = -1;
  }
  pid_ = -1;
  return status_;
}

// Both macros are supplied when the test programs are compiled.
std::string build_dir() { return VX_TEST_BUILD_DIR; }
std::string source_dir() { return VX_TEST_SOURCE_DIR; }

}  // namespace vx_test
