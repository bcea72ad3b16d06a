/*
 * Tests both execute_command families. velarion_common's logs the command and its output lines to
 * the main log or to a task's log. vx_utils_common's must give the same status and output. Every
 * call appends to a string already holding text. Cases cover exit codes, stderr merged into the
 * output, output without a line end, death by signal, and a missing program.
 */
#include "common/process/command_execution.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/logged_root.h"

namespace {

class CommonExecuteCommand : public ::testing::Test {
 protected:
  vx_test::logged_root root_;
};

TEST_F(CommonExecuteCommand, StatusAndOutputOfBothFamilies) {
  const struct {
    const char* command;
    int status;
    const char* output;
  } cases[] = {
      {"exit 3", 3, ""},
      {"{ echo out; echo err >&2; }", 0, "out\nerr\n"},
      {"sh -c 'echo only-err >&2'", 0, "only-err\n"},
      {"printf 'no line end'", 0, "no line end"},
      // Ended by a signal: 128 + N, never 0 (it used to be the pclose value / 256).
      {"kill -TERM $$", 128 + 15, ""},
      {"kill -KILL $$", 128 + 9, ""},
      {"/nonexistent/tool", 127, nullptr},
  };
  // Both families run each command, and their outputs must match each other as well as the
  // expected text.
  for (const auto& c : cases) {
    std::string logged = "kept:";
    std::string console = "kept:";
    EXPECT_EQ(velarion_common::execute_command(c.command, logged), c.status) << c.command;
    EXPECT_EQ(vx_utils_common::execute_command(c.command, console), c.status) << c.command;
    EXPECT_EQ(logged, console) << c.command;
    EXPECT_EQ(logged.rfind("kept:", 0), 0u) << "the output is appended to";
    // A missing program's output is a shell error whose wording varies, so only its status 127 is
    // checked.
    if (c.output != nullptr) {
      EXPECT_EQ(logged, std::string("kept:") + c.output) << c.command;
    }
  }
  std::string with_nul;
  // The output must keep the bytes after a NUL, so it cannot be handled as a C string anywhere on
  // the way.
  velarion_common::execute_command("printf 'a\\000b'", with_nul, true);
  EXPECT_EQ(with_nul, std::string("a\0b", 3)) << "bytes after a NUL are kept";
}

TEST_F(CommonExecuteCommand, TaskLogGetsTheCommandAndEveryNonEmptyLine) {
  std::string output;
  EXPECT_EQ(velarion_common::execute_command(42, "printf 'one\\n\\ntwo\\n'", output), 0);
  const std::string log = root_.read(root_.task_log_path(42));
  // The logged command carries " 2>&1", which is how stderr joins the output.
  EXPECT_NE(log.find("Info: Execute OS command: printf 'one\\n\\ntwo\\n' 2>&1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Info: one\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Info: two\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Info: \n"), std::string::npos) << "empty lines are not logged";
  EXPECT_EQ(root_.log_text().find("Execute OS command"), std::string::npos) << "a task's messages stay in its log";
}

TEST_F(CommonExecuteCommand, QuietAndTaskZeroLogWhereTheySay) {
  std::string output;
  // With task id 7 and the last argument true, nothing reaches that task's log. Without a task id,
  // the messages go to the main log.
  velarion_common::execute_command(7, "echo hidden", output, true);
  EXPECT_EQ(root_.read(root_.task_log_path(7)), "");
  velarion_common::execute_command("echo shown", output);
  EXPECT_NE(root_.log_text().find("Execute OS command: echo shown 2>&1"), std::string::npos);
  EXPECT_NE(root_.log_text().find("Info: shown\n"), std::string::npos);
}

TEST_F(CommonExecuteCommand, LongLinesArriveWhole) {
  std::string output;
  // A single 5000-byte line checks that a line longer than one read is neither split nor cut.
  EXPECT_EQ(vx_utils_common::execute_command("head -c 5000 /dev/zero | tr '\\0' x; echo", output), 0);
  EXPECT_EQ(output, std::string(5000, 'x') + "\n");
}

}  // namespace
