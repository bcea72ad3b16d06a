// Writing documents: every byte or a failure that says why, a way out of a
// write that nobody takes, and the standard descriptors that a caller closed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "cli/document_output.h"
#include "cli/signal_handlers.h"
#include "cli/standard_descriptors.h"

namespace {

using vx_cli::write_outcome;

struct pipe_ends {
  pipe_ends() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~pipe_ends() {
    for (const int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  int fds[2] = {-1, -1};
};

TEST(CliOutput, EveryByteReachesAReaderThatReads) {
  pipe_ends out;
  pipe_ends stop;
  const std::string document(300 * 1024, 'd');
  std::string read;
  std::thread reader([&] {
    char buffer[8192];
    for (ssize_t n; (n = ::read(out.fds[0], buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_EQ(vx_cli::write_all(out.fds[1], document, stop.fds[0]).what, write_outcome::status::written);
  EXPECT_EQ(vx_cli::write_all(out.fds[1], document).what, write_outcome::status::written);
  ::close(out.fds[1]);
  out.fds[1] = -1;
  reader.join();
  EXPECT_EQ(read, document + document);
}

// A second signal could not end a batch whose standard output nobody read:
// the write waited for ever.
TEST(CliOutput, AWriteNobodyTakesGivesWayOnceTheStopDescriptorIsReadable) {
  pipe_ends out;
  pipe_ends stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(stop.fds[1], "x", 1), 1);
  });
  const std::string document(1024 * 1024, 'd');
  const write_outcome outcome = vx_cli::write_all(out.fds[1], document, stop.fds[0]);
  stopper.join();
  EXPECT_EQ(outcome.what, write_outcome::status::abandoned);

  // What the descriptor takes at once is still written with the stop readable.
  pipe_ends fresh;
  EXPECT_EQ(vx_cli::write_all(fresh.fds[1], "taken\n", stop.fds[0]).what, write_outcome::status::written);
  char buffer[16] = {};
  EXPECT_EQ(::read(fresh.fds[0], buffer, sizeof buffer), 6);
}

// A closed output pipe ended the program by SIGPIPE, with no word of the
// document or the request.
TEST(CliOutput, AReaderThatHasGoneIsAFailureWithItsReasonAndTheMessageSaysWhatWasSent) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &before), 0);
  vx_cli::ignore_broken_pipes();
  pipe_ends out;
  ::close(out.fds[0]);
  out.fds[0] = -1;
  const write_outcome outcome = vx_cli::write_all(out.fds[1], "{}\n");
  EXPECT_EQ(outcome.what, write_outcome::status::failed);
  EXPECT_EQ(outcome.error, EPIPE);
  ::sigaction(SIGPIPE, &before, nullptr);

  EXPECT_EQ(vx_cli::lost_document_message(std::nullopt, EPIPE, true),
            "vx_command: the result document could not be written to standard output: Broken pipe "
            "(the request itself was sent)\n");
  EXPECT_EQ(vx_cli::lost_document_message(7, ENOSPC, false),
            "vx_command: the result document of line 7 could not be written to standard output: "
            "No space left on device (the request was not sent)\n");
  EXPECT_EQ(vx_cli::lost_document_message(8, 0, true),
            "vx_command: the result document of line 8 was not written to standard output "
            "(the request itself was sent)\n");
}

// With standard input closed, the batch's own signal pipe became its
// standard input, and the batch read itself for ever.
TEST(CliStandardDescriptors, ClosedOnesAreHeldByStandInsThatFailEveryUse) {
  // In a child: the test's own descriptors stay as they are.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(0);
    ::close(1);
    ::close(2);
    const auto found = vx_cli::hold_standard_descriptors();
    int code = 0;
    if (!found || !found->input_closed || !found->output_closed || !found->error_closed) code |= 1;
    int fds[2];
    if (::pipe(fds) != 0 || fds[0] <= 2 || fds[1] <= 2) code |= 2;
    char byte = 0;
    if (::read(0, &byte, 1) != -1 || errno != EBADF) code |= 4;
    if (::write(1, "x", 1) != -1 || errno != EBADF) code |= 8;
    if (::write(2, "x", 1) != -1 || errno != EBADF) code |= 16;
    if (vx_cli::standard_input_readable()) code |= 32;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const auto found = vx_cli::hold_standard_descriptors();
  ASSERT_TRUE(found.has_value());
  EXPECT_FALSE(found->input_closed || found->output_closed || found->error_closed);
}

}  // namespace
