/*
 * Tests two ways of turning any text into exactly one shell word: shell_quote, which keeps words
 * made only of ordinary characters as they are and single-quotes everything else, and
 * shield_string_for_command, which puts a backslash in front of each special character. Each
 * function is checked against exact expected strings. Each is also checked by running /bin/sh with
 * printf on its output, so the shell itself confirms that the text comes back unchanged as one
 * word.
 */
#include "common/process/shell_quote.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace {

using velarion_common::shell_quote;

TEST(CommonShellQuote, PlainWordsStayAsTheyAre) {
  // Each word uses only letters, digits and / . _ - @ : , = + %, and none of them needs quoting.
  for (const std::string word : {"a", "/opt/velarion/log/task_7.log", "user@host:/x,y=z+1%", "-v", "A_b.c-d"}) {
    EXPECT_EQ(shell_quote(word), word);
  }
}

TEST(CommonShellQuote, EverythingElseIsSingleQuoted) {
  EXPECT_EQ(shell_quote(""), "''");
  EXPECT_EQ(shell_quote("a b"), "'a b'");
  // A single quote cannot appear inside single quotes, so the quoting closes, adds a
  // backslash-escaped quote and reopens: it's becomes 'it'\''s'.
  EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_quote("$(id)"), "'$(id)'");
}

// The shell must read every quoted text back as one word equal to the text.
TEST(CommonShellQuote, TheShellReadsBackExactlyOneWord) {
  const std::string hostile[] = {
      "",        "a b",         "x; rm -rf ~", "$(touch /tmp/pwned)", "`id`",      "'",          "''",
      "a'b\"c",  "back\\slash", "line\nfeed",  "tab\there",           "*",         "~",          "!event",
      "a\\'b",   "-n",          "  lead",      "trail  ",             "$HOME",      "{a,b}",      "#hash",
      "a\n;id\n", "\\",          "%s%n",        "é ü",                 "x&y|z<w>v", "[a]?"};
  for (const std::string& text : hostile) {
    // printf prints each word it receives followed by \001.
    const auto result = vx_test::run_process("/bin/sh", {"-c", "printf '%s\\001' " + shell_quote(text)});
    // The check stops at the first text that makes the shell fail, because comparing the output
    // would then mean nothing. The streamed text names the failing case.
    ASSERT_EQ(result.exit_status, 0) << text;
    // The \001 after each word makes splitting visible: two words would print two terminators, and
    // lost leading or trailing blanks would change the text before the terminator.
    EXPECT_EQ(result.out, text + "\001") << text;
  }
}

}  // namespace

namespace {

using velarion_common::shield_string_for_command;

// Wraps the in-place shield_string_for_command so that results can be compared as values.
std::string shielded(std::string text) {
  shield_string_for_command(text);
  return text;
}

TEST(CommonShield, BackslashBeforeEachSpecialCharacter) {
  EXPECT_EQ(shielded("a.b c"), "a\\.b\\ c");
  EXPECT_EQ(shielded("plain-word_1+2=3,/x"), "plain-word_1+2=3,/x");
  // Every input character is special, so the output alternates backslash and character, and a
  // backslash itself becomes two.
  EXPECT_EQ(shielded(" \\'\"^*?[]{}><|;&$!()`~#:@.%"),
            "\\ \\\\\\'\\\"\\^\\*\\?\\[\\]\\{\\}\\>\\<\\|\\;\\&\\$\\!\\(\\)\\`\\~\\#\\:\\@\\.\\%");
  EXPECT_EQ(shielded(""), "");
}

// A line feed used to stay bare and end the command (injection); a tab
// used to split the word.
TEST(CommonShield, TheShellReadsBackExactlyOneWord) {
  // Unlike the first set, this one has a bare line feed, a lone tab, a trailing backslash and a
  // backslash just before a line feed, and each must still reach printf as one unchanged word.
  const std::string hostile[] = {"a b",      "x; rm -rf ~", "$(touch pwned)", "`id`",  "it's",  "tab\there",
                                 "line\nfeed", "a\n;id\n",   "\n",             "\t",    "trail\\", "é.ü %s",
                                 "*",        "~root",       "{a,b}",          "'\"'",  "a\\\nb"};
  for (const std::string& text : hostile) {
    const auto result = vx_test::run_process("/bin/sh", {"-c", "printf '%s\\001' " + shielded(text)});
    ASSERT_EQ(result.exit_status, 0) << text;
    EXPECT_EQ(result.out, text + "\001") << text;
  }
}

}  // namespace
