/*
 * Tests echo_off, echo_on, get_client_secret_input and getkey against a pseudo-terminal.
 * TerminalChild opens one and forks a child whose standard input is the slave and whose standard
 * output is a pipe. The test types into the master once the child has turned echo off. It then
 * reads the pipe to see what the child got and the master to see what was echoed. A last test
 * feeds getkey from a pipe rather than a terminal.
 */
#include "common/host/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

bool echo_is_on(int fd) {
  struct termios attributes {};
  // False both when fd is not a terminal, because tcgetattr fails, and when ECHO is clear.
  return ::tcgetattr(fd, &attributes) == 0 && (attributes.c_lflag & ECHO) != 0;
}

// What arrives on `fd` within `milliseconds`, until it stays quiet.
std::string drain(int fd, int milliseconds) {
  std::string text;
  struct pollfd waiting {fd, POLLIN, 0};
  char buffer[256];
  // Each poll waits up to milliseconds for more input. The loop ends at the first quiet spell, a
  // poll error, or a read giving end of file or an error.
  while (::poll(&waiting, 1, milliseconds) > 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// A pseudo-terminal whose slave side is standard input of a child.
class TerminalChild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // The tests rely on echo starting on: seeing it go off is their sign that the child has
    // started reading.
    ASSERT_TRUE(echo_is_on(slave_));
  }
  void TearDown() override {
    // A child still running after a failed test is killed and reaped so that it cannot outlive the
    // fixture.
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
  }

  // Starts `body` with the slave as standard input and a pipe as standard
  // output; returns the pipe's reading end.
  int start(const std::function<int()>& body) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    child_ = ::fork();
    // The child replaces its standard input and output. It then leaves through _exit, so the
    // parent's atexit handlers and gtest state are not run in it.
    if (child_ == 0) {
      ::dup2(slave_, STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::_exit(body());
    }
    ::close(out[1]);
    return out[0];
  }

  // The child's exit status, waiting at most 5 seconds.
  int finish() {
    // 500 checks 10 ms apart give the 5 seconds. -1 means the child ended other than by exiting,
    // and -2 that it is still running.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(10000);
    }
    return -2;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
};

TEST_F(TerminalChild, EchoOffAndOnAtOnce) {
  struct termios saved {};
  vx_utils_common::echo_off(slave_, saved);
  EXPECT_FALSE(echo_is_on(slave_));
  // echo_off kept the attributes from before its change, which is what lets echo_on restore them.
  EXPECT_NE(saved.c_lflag & ECHO, 0u) << "saved holds the attributes from before";
  EXPECT_EQ(vx_utils_common::echo_on(slave_, saved), 0);
  EXPECT_TRUE(echo_is_on(slave_));

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  struct termios untouched {};
  untouched.c_lflag = 12345;
  // On a pipe, tcgetattr fails: echo_off leaves the struct as it was, and echo_on returns -1.
  vx_utils_common::echo_off(pipe_fds[0], untouched);
  EXPECT_EQ(untouched.c_lflag, 12345u) << "not a terminal: nothing saved";
  EXPECT_EQ(vx_utils_common::echo_on(pipe_fds[0], untouched), -1);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

TEST_F(TerminalChild, SecretLineIsReadWithoutEchoAndEchoComesBack) {
  const int out = start([] {
    std::string secret;
    const int restored = vx_utils_common::get_client_secret_input(secret);
    std::fprintf(stdout, "[%s]", secret.c_str());
    std::fflush(stdout);
    return restored == 0 && echo_is_on(STDIN_FILENO) ? 0 : 1;
  });
  ASSERT_GE(out, 0);
  // Typed only once the child has switched echo off.
  for (int i = 0; i < 500 && echo_is_on(slave_); ++i) ::usleep(10000);
  ASSERT_FALSE(echo_is_on(slave_));
  ASSERT_EQ(::write(master_, "s3cret\n", 7), 7);
  EXPECT_EQ(finish(), 0);
  // The line end comes from the secret input call itself; the bracketed text is what the child
  // printed afterwards.
  EXPECT_EQ(drain(out, 200), "\n[s3cret]") << "a line end, then what the child read";
  // The master is where the terminal would echo typed text, so the secret must not appear there.
  EXPECT_EQ(drain(master_, 100).find("s3cret"), std::string::npos) << "the secret was echoed";
  ::close(out);
}

TEST_F(TerminalChild, GetkeyTakesOneKeyWithoutALineEnd) {
  const int out = start([] {
    // getkey must return after a single byte with no line end, and echo must be back on when it
    // returns, as the exit status reports.
    const int key = vx_utils_common::getkey();
    std::fprintf(stdout, "%c", key);
    std::fflush(stdout);
    return echo_is_on(STDIN_FILENO) ? 0 : 1;
  });
  ASSERT_GE(out, 0);
  for (int i = 0; i < 500 && echo_is_on(slave_); ++i) ::usleep(10000);
  ASSERT_EQ(::write(master_, "k", 1), 1);
  EXPECT_EQ(finish(), 0) << "the key arrived without a line end, and the attributes came back";
  EXPECT_EQ(drain(out, 200), "k");
  EXPECT_EQ(drain(master_, 100), "") << "the key was echoed";
  ::close(out);
}

TEST(Terminal, GetkeyReadsInputThatIsNotATerminal) {
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::write(in[1], "z", 1), 1);
  ::close(in[1]);
  // Standard input is swapped for the pipe and put back afterwards. clearerr drops the end-of-file
  // state the second getkey left on stdin, so later code can still read it.
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(in[0], STDIN_FILENO);
  const int first = vx_utils_common::getkey();
  const int second = vx_utils_common::getkey();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ::close(in[0]);
  std::clearerr(stdin);
  EXPECT_EQ(first, 'z');
  // Once the pipe's single byte is used up and its writer closed, getkey returns EOF.
  EXPECT_EQ(second, EOF);
}

}  // namespace
