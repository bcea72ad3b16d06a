// Console colours: NO_COLOR, the terminal rule and the configuration key.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <gtest/gtest.h>

#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::read_file;
using logging_test::ScopedVariable;
using logging_test::StreamCapture;
using logging_test::write_file;

// A terminal (the slave side of a new pseudo-terminal) and a pipe.
class Descriptors {
 public:
  // The slave end of a new pseudo-terminal stands for a terminal, and the pipe's write end for
  // redirected output. Without them no case can run, so a failure aborts.
  Descriptors() {
    if (::openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) std::abort();
    if (::pipe2(pipe_, O_CLOEXEC) != 0) std::abort();
  }
  ~Descriptors() {
    // All four descriptors are closed, including the master and the read end that the tests never
    // use.
    for (int fd : {master_, terminal_, pipe_[0], pipe_[1]}) ::close(fd);
  }
  int terminal() const { return terminal_; }
  int pipe() const { return pipe_[1]; }

 private:
  int master_ = -1;
  int terminal_ = -1;
  int pipe_[2] = {-1, -1};
};

// Precedence: a non-empty NO_COLOR turns colours off whatever the setting. Otherwise Always and
// Never decide alone, and Auto colours only a terminal.
TEST(LoggingConsoleColours, NoColorThenSettingThenTerminal) {
  Descriptors fds;
  struct row {
    ConsoleColours setting;
    const char* no_color;  // nullptr: unset
    bool on_terminal;
    bool on_pipe;
  };
  // Any non-empty NO_COLOR counts, even "no". An empty value counts as unset.
  const row rows[] = {
      {ConsoleColours::Auto, nullptr, true, false},
      {ConsoleColours::Auto, "", true, false},  // set but empty does not count
      {ConsoleColours::Auto, "1", false, false},
      {ConsoleColours::Always, nullptr, true, true},
      {ConsoleColours::Always, "1", false, false},  // the user's wish wins
      {ConsoleColours::Always, "no", false, false},
      {ConsoleColours::Never, nullptr, false, false},
  };
  for (const row& r : rows) {
    // ScopedVariable sets NO_COLOR, or removes it for nullptr, for this iteration only.
    ScopedVariable no_color("NO_COLOR", r.no_color);
    const std::string label = to_string(r.setting) + ", NO_COLOR " + (r.no_color ? r.no_color : "unset");
    EXPECT_EQ(console_colours_wanted(r.setting, fds.terminal()), r.on_terminal) << label;
    EXPECT_EQ(console_colours_wanted(r.setting, fds.pipe()), r.on_pipe) << label;
  }
}

// Each setting's text must read back as the same setting.
TEST(LoggingConsoleColours, SettingTexts) {
  for (const ConsoleColours setting : {ConsoleColours::Auto, ConsoleColours::Always, ConsoleColours::Never}) {
    ConsoleColours read = ConsoleColours::Never;
    // The target starts at a value other than the expected one, so a from_string that returned
    // true without writing would fail.
    if (setting == ConsoleColours::Never) read = ConsoleColours::Auto;
    EXPECT_TRUE(from_string(to_string(setting), read));
    EXPECT_EQ(read, setting);
  }
  ConsoleColours kept = ConsoleColours::Always;
  // Refused texts return false and leave the target untouched. The capitalised "Always" is refused
  // too, so matching is case-sensitive.
  for (const char* wrong : {"Always", "yes", "", "true"}) {
    EXPECT_FALSE(from_string(wrong, kept)) << wrong;
    EXPECT_EQ(kept, ConsoleColours::Always);
  }
}

// Puts another descriptor in place of standard output while it lives.
class StdoutReplaced {
 public:
  // Both the C and C++ buffers are flushed first, so text written earlier goes to the old output
  // and not to fd. The original descriptor is duplicated so it can be put back.
  explicit StdoutReplaced(int fd) {
    std::fflush(stdout);
    std::cout.flush();
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
  }
  // The flush sends pending text to fd before descriptor 1 is restored. The duplicate is then
  // closed.
  ~StdoutReplaced() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor twice.
  StdoutReplaced(const StdoutReplaced&) = delete;
  StdoutReplaced& operator=(const StdoutReplaced&) = delete;

 private:
  int saved_ = -1;
};

class LoggingConsoleDestination : public logging_test::LoggingFixture {
 protected:
  // What an Error statement puts on the standard-output destination while
  // standard output is `fd`.
  static std::string error_text_with_stdout(int fd) {
    StdoutReplaced replaced(fd);
    // The text is taken from std::cout, while the colour choice looks at descriptor 1. That is why
    // both are redirected.
    StreamCapture capture(std::cout);
    VxLogStream::Loggers loggers;
    loggers.push_back(Stdout());
    VxLogStream::write_to_loggers("failed\n", VxLogLvl::Error, loggers, true);
    return capture.text();
  }
};

// With NO_COLOR unset and the default setting, only a terminal gets colour. The syslog destination
// never reports colour, even with a terminal on standard output.
TEST_F(LoggingConsoleDestination, ColoursOnATerminalOnlyUnlessAskedFor) {
  ScopedVariable no_color("NO_COLOR", nullptr);
  Descriptors fds;
  // An Error statement is wrapped in the ANSI bold-red sequence and the reset, placed before the
  // line end.
  const std::string coloured = "\033[1;31mfailed\033[0m\n";
  EXPECT_EQ(error_text_with_stdout(fds.terminal()), coloured);
  EXPECT_EQ(error_text_with_stdout(fds.pipe()), "failed\n");
  {
    StdoutReplaced replaced(fds.terminal());
    EXPECT_TRUE(VxLogStream::is_color_enabled(STDOUT_LOGGER));
    EXPECT_FALSE(VxLogStream::is_color_enabled(SYSLOG_LOGGER));
  }

  // Always colours even a pipe, but a later NO_COLOR still overrides it on a terminal.
  VxLogStream::console_colours_.store(ConsoleColours::Always);
  EXPECT_EQ(error_text_with_stdout(fds.pipe()), coloured);
  {
    ScopedVariable set("NO_COLOR", "1");
    EXPECT_EQ(error_text_with_stdout(fds.terminal()), "failed\n");
  }
  VxLogStream::console_colours_.store(ConsoleColours::Never);
  EXPECT_EQ(error_text_with_stdout(fds.terminal()), "failed\n");
}

// NO_COLOR and Never apply only to the console destinations. The file destination still reports
// colour enabled under both.
TEST_F(LoggingConsoleDestination, FileDestinationKeepsItsColours) {
  ScopedVariable no_color("NO_COLOR", "1");
  VxLogStream::console_colours_.store(ConsoleColours::Never);
  EXPECT_TRUE(VxLogStream::is_color_enabled(FILE_LOGGER));
}

// Each load must see the three required keys, so every file written here starts with them.
TEST_F(LoggingConsoleDestination, ConfigurationKeyIsReadAndKeptOnRewrite) {
  const std::string required = "log_level Info\nlog_file_max_size 1\nlog_file_max_rotate 10\n";
  write_file(config_path(), required + "console_colours always\n");
  ASSERT_TRUE(VxLogStream::load_properties());
  EXPECT_EQ(VxLogStream::console_colours_.load(), ConsoleColours::Always);

  write_file(config_path(), required + "console_colours sometimes\n");
  ASSERT_TRUE(VxLogStream::load_properties());
  // An unknown value leaves the previously loaded Always in place.
  EXPECT_EQ(VxLogStream::console_colours_.load(), ConsoleColours::Always) << "a wrong value changes nothing";

  // A program that rewrites the file keeps the administrator's wish in it.
  VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
  const std::string written = read_file(config_path());
  EXPECT_NE(written.find("\nconsole_colours always\n"), std::string::npos) << written;

  write_file(config_path(), required + "console_colours never\n");
  ASSERT_TRUE(VxLogStream::load_properties());
  EXPECT_EQ(VxLogStream::console_colours_.load(), ConsoleColours::Never);

  // restore_defaults returns the setting to Auto.
  VxLogStream::restore_defaults();
  EXPECT_EQ(VxLogStream::console_colours_.load(), ConsoleColours::Auto);
  // restore_defaults turns read_config_ on, as the LoggingDefaults test checks; it is turned off
  // again here.
  VxLogStream::read_config_.store(false);
}

}  // namespace
