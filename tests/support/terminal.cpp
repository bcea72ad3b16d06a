/*
 * Runs a child on a new pseudo-terminal with forkpty: the child resets its signals and execs with
 * exactly the given environment, while the test program keeps the master side. Everything the
 * child writes gathers in output_ through read_some, which waits for readable data up to a shared
 * deadline; wait_for and finish both loop over it. finish reaps the child and marks it ended, so
 * the destructor only kills a child that was never reaped.
 */
#include "tests/support/terminal.h"

#include <csignal>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/process.h"

namespace vx_test {

namespace {

// The same helper as in process.cpp: pointers into `texts`, ending in a null pointer.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

terminal_process::terminal_process(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment) {
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = environment;
  // Prepared before the fork: the child only calls execve.
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);
  // When forkpty fails, pid_ is -1, which started() reports.
  pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    // execve does not search PATH, so `program` must be a path. 127 is the exit status when the
    // exec fails.
    reset_signals_in_child();
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

terminal_process::~terminal_process() {
  // ended_ stops the destructor from signalling a process id that finish has already reaped.
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool terminal_process::wait_for(const std::string& text, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The whole output is searched each time, so text that arrived before this call is found at
  // once.
  while (output_.find(text) == std::string::npos) {
    if (!read_some(deadline)) return false;
  }
  return true;
}

bool terminal_process::type(const std::string& keys) {
  // A short write counts as a failure.
  return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool terminal_process::echo_on() const {
  termios settings{};
  return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

std::optional<int> terminal_process::finish(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // Reads until the slave side closes or the deadline passes; the loop body is empty because
  // read_some does the work.
  while (read_some(deadline)) {
  }
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // The raw wait status is returned, not decoded.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// False at the end of output (the slave side closed) or at the deadline.
bool terminal_process::read_some(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0 || master_ < 0) return false;
  pollfd readable{master_, POLLIN, 0};
  // A poll timeout or error looks the same to callers as end of output.
  if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace vx_test
