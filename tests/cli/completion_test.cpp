// The generated bash completion of vx_command, run by bash.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replies/dispatch_order.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"

namespace {

// Path of the generated completion script, supplied by the build through VX_COMPLETION_SCRIPT;
// every bash run below sources that file.
const std::string script = VX_COMPLETION_SCRIPT;

// COMPREPLY of the completion function for a command line that ends at the
// cursor, split into COMP_WORDS as bash splits it (at blanks and at ":").
std::vector<std::string> complete(const std::string& line, const std::vector<std::string>& words,
                                  const std::string& current) {
  // Bash run with -c numbers its arguments from $0, which is "bash" here, so $1 is the script, $2
  // the line, $3 the current word, and after shift 3 the rest become COMP_WORDS. The function is
  // then called as bash calls it, with command name, current word and previous word. For example,
  // the words {"vx_command", "host", ""} give COMP_CWORD 2 and previous word "host".
  const std::string driver =
      "source \"$1\"; COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; cur=$3; shift 3\n"
      "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
      "_vx_command vx_command \"$cur\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  // --norc keeps the user's startup files from changing anything the completion function sees.
  std::vector<std::string> arguments{"--norc", "-c", driver, "bash", script, line, current};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const auto run = vx_test::run_process("/bin/bash", arguments);
  // A completion that exits with an error or writes to standard error fails the test even if its
  // replies look right.
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> replies;
  // Replies arrive one per line. Empty lines are dropped, so an empty COMPREPLY becomes an empty
  // vector, since printf still prints a single newline when it is given no arguments.
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) replies.push_back(run.out.substr(start, end - start));
  }
  return replies;
}

// The set drops duplicate texts and sorts them, and that sorted order is what the first completion
// test expects back.
std::vector<std::string> table_messages() {
  std::set<std::string> messages;
  for (const auto& test : VXGUI::dispatch_order()) {
    if (test.kind == VXGUI::test_kind::contains_with_request) messages.insert(test.other);
  }
  return {messages.begin(), messages.end()};
}

TEST(CliCompletion, MessagesAreTheRequestTextsOfTheDispatchTable) {
  const std::vector<std::string> messages = table_messages();
  // Guards against the comparison below passing vacuously on a table with no request texts.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(complete("vx_command host ", {"vx_command", "host", ""}, ""), messages);
}

TEST(CliCompletion, EachArgumentPosition) {
  struct row {
    const char* label;
    std::string line;
    std::vector<std::string> words;
    std::string current;
    std::vector<std::string> expected;
  };
  const row rows[] = {
      {"options first", "vx_command --", {"vx_command", "--"}, "--", {"--help", "--version", "--batch"}},
      {"a batch's host is no message", "vx_command --batch zq9", {"vx_command", "--batch", "zq9"}, "zq9", {}},
      {"a batch's password placeholder", "vx_command --batch h admin ", {"vx_command", "--batch", "h", "admin", ""},
       "", {"-"}},
      {"a message after host:port", "vx_command 127.0.0.1:4000 'GET F",
       {"vx_command", "127.0.0.1", ":", "4000", "'GET F"}, "GET F", {"GET FILE LIST RECORD ID:"}},
      {"a message after [IPv6]:port", "vx_command [::1]:4000 GET\\ E",
       {"vx_command", "[", "::", "1]", ":", "4000", "GET\\ E"}, "GET\\ E", {"GET ENTITIES DESC RECORD ID:"}},
      {"no user names", "vx_command h 'M' ", {"vx_command", "h", "'M'", ""}, "", {}},
      {"the password placeholder", "vx_command h 'M' admin ", {"vx_command", "h", "'M'", "admin", ""}, "", {"-"}},
      {"nothing for further arguments", "vx_command h M admin - ", {"vx_command", "h", "M", "admin", "-", ""}, "",
       {}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(complete(r.line, r.words, r.current), r.expected) << r.label;
  }
}

// What a user sees: an interactive bash quotes the message it completes,
// inside quotes the user opened and with backslashes without.
TEST(CliCompletion, InteractiveBashCompletesAQuotedMessage) {
  // The shell starts interactive with no startup files, a plain prompt and an empty inputrc, so
  // only default readline bindings and the sourced script shape what appears.
  vx_test::terminal_process shell("/bin/bash", {"--norc", "--noprofile", "-i"},
                                  {"PS1=$ ", "TERM=dumb", "HOME=/nonexistent", "INPUTRC=/dev/null"});
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.type("source '" + script + "'; echo sourced\n"));
  // Waiting for the echo ensures the script is loaded before any Tab is typed. The expected text
  // ends in \r\n because terminal output ends lines that way.
  ASSERT_TRUE(shell.wait_for("sourced\r\n")) << shell.output();
  ASSERT_TRUE(shell.type("vx_command 127.0.0.1:4000 'GET E\t"));
  // The single match is completed, its quote is closed, and a space is added after it.
  EXPECT_TRUE(shell.wait_for("vx_command 127.0.0.1:4000 'GET ENTITIES DESC RECORD ID:' ")) << shell.output();
  // Control-U drops the line unrun.
  ASSERT_TRUE(shell.type("\x15" "vx_command host GET\\ F\t"));
  EXPECT_TRUE(shell.wait_for("vx_command host GET\\ FILE\\ LIST\\ RECORD\\ ID\\: ")) << shell.output();
  ASSERT_TRUE(shell.type("\x15" "exit\n"));
  EXPECT_TRUE(shell.finish().has_value());
}

}  // namespace
