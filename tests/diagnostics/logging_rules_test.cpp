// Logging rules: which settings silence which messages, and where they are
// read from.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics/logging_rules.h"
#include "tests/support/temp_root.h"

namespace {

using vx_diagnostics::message_filter;
using vx_diagnostics::message_type;

// "dicw": which of debug, info, warning, critical stay enabled.
std::string enabled_after(const std::string& rules, bool implicit_section = true) {
  // A fresh filter starts with all four types enabled, as the empty-rules case, which expects
  // "diwc", shows.
  message_filter filter;
  // With implicit_section true, rules before any section header count as if they were under
  // [Rules]; the last two checks of the next test cover the false case.
  filter.apply(rules, implicit_section);
  std::string out;
  const char names[] = "diwc";
  // Position t gets the letter of message type t, or '-' when that type is disabled; for example
  // "default.info=false" yields "d-wc".
  for (int t : {0, 1, 2, 3}) out += filter.enabled(static_cast<message_type>(t)) ? names[t] : '-';
  return out;
}

TEST(DiagnosticsLoggingRules, TheDocumentedSettingsAndTheirNeighbours) {
  struct rules_case {
    std::string rules;
    const char* expected;
  };
  // A '*' matches only at either end of the category name, so "def*", "*ault" and "*fau*" reach
  // "default" while "de*ult" does not, and a rule without a type suffix covers all four types. Any
  // rule that does not parse leaves everything enabled: a different case in the name or value, a
  // value other than exactly true or false, zero or two '=', or a leading ';'. Section headers
  // match without regard to case.
  const rules_case cases[] = {
      {"", "diwc"},
      {"default.debug=false", "-iwc"},
      {"*.debug=false", "-iwc"},
      {"*=false", "----"},
      {"default=false", "----"},
      {"default.info=false", "d-wc"},
      {"*.critical=false", "diw-"},
      {"def*.debug=false", "-iwc"},
      {"*ault.debug=false", "-iwc"},
      {"*fau*.debug=false", "-iwc"},
      {"**=false", "----"},
      {"qt.*.debug=false", "diwc"},       // another category
      {"default.debug=false\ndefault.debug=true", "diwc"},  // the later rule wins
      {"*=false\ndefault.info=true", "-i--"},
      {"  default.debug  =  false  ", "-iwc"},
      {"Default.debug=false", "diwc"},    // names are case-sensitive
      {"default.debug=FALSE", "diwc"},    // so are values
      {"default.debug=0", "diwc"},
      {"de*ult.debug=false", "diwc"},     // '*' only at the ends
      {"default.debug=false=x", "diwc"},  // two '='
      {"default.debug", "diwc"},
      {"; default.debug=false", "diwc"},  // a comment
      {"[Rules]\ndefault.debug=false", "-iwc"},
      {"[other]\ndefault.debug=false", "diwc"},
      {"[other]\n[RULES]\ndefault.debug=false", "-iwc"},
  };
  // The rule text goes into the failure message so a failing case can be told apart from its
  // neighbours.
  for (const rules_case& c : cases) EXPECT_EQ(enabled_after(c.rules), c.expected) << c.rules;
  // When implicit_section is false, as for a file, rules count only once a [Rules] header has been
  // seen.
  EXPECT_EQ(enabled_after("default.debug=false", false), "diwc") << "a file needs its [Rules] section";
  EXPECT_EQ(enabled_after("[Rules]\ndefault.debug=false", false), "-iwc");
}

// Sets or removes environment variables for one test, restoring them after.
class scoped_environment {
 public:
  // The old value is recorded before the change so the destructor can put it back.
  void set(const char* name, const std::string& value) {
    remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    ::unsetenv(name);
  }
  // Restoring runs in reverse, so a variable changed twice ends with the value it had before the
  // first change. For example, A=x is saved first and A=y second; the replay sets y, then x.
  ~scoped_environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  void remember(const char* name) {
    const char* old = std::getenv(name);
    // std::getenv gives null for an unset variable. That is kept as nullopt, so the destructor
    // unsets the variable rather than setting it to an empty string.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The parent directories are created first because the tests write into QtProject subdirectories
// of a fresh temporary root; std::ofstream truncates a file that already exists.
void write(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

TEST(DiagnosticsLoggingRules, FilesThenTheConfigurationFileThenTheVariable) {
  const std::filesystem::path home = vx_test::make_temp_directory("vx_rules_");
  scoped_environment environment;
  environment.set("XDG_CONFIG_HOME", (home / "user").string());
  // The "none" directory is never created, so the search has to go past a missing entry of the
  // list to reach "system".
  environment.set("XDG_CONFIG_DIRS", (home / "none").string() + ":" + (home / "system").string());
  // Both variables are removed so the host's own settings cannot add rules to the checks.
  environment.unset("QT_LOGGING_CONF");
  environment.unset("QT_LOGGING_RULES");
  // Each call builds a new filter, so every check sees the files and variables as they stand at
  // that moment.
  const auto enabled = [] {
    const message_filter filter = vx_diagnostics::filter_from_environment();
    return std::string{filter.enabled(message_type::debug) ? 'd' : '-', filter.enabled(message_type::info) ? 'i' : '-'};
  };
  EXPECT_EQ(enabled(), "di");

  write(home / "system/QtProject/qtlogging.ini", "[Rules]\ndefault.info=false\n");
  EXPECT_EQ(enabled(), "d-") << "a system-wide file";
  // This file uses CRLF line endings, so a '\r' before the newline must not spoil the section
  // header or the rule.
  write(home / "user/QtProject/qtlogging.ini", "[Rules]\r\ndefault.debug=false\r\n");
  EXPECT_EQ(enabled(), "-i") << "the user's file hides the system-wide one";

  // This file lacks a [Rules] header, so its debug=true is ignored and the user file's debug=false
  // still holds.
  write(home / "plain.ini", "default.debug=true\n");
  environment.set("QT_LOGGING_CONF", (home / "plain.ini").string());
  EXPECT_EQ(enabled(), "-i") << "the configuration file needs its [Rules] section too";
  write(home / "conf.ini", "[Rules]\ndefault.debug=true\ndefault.info=false\n");
  environment.set("QT_LOGGING_CONF", (home / "conf.ini").string());
  EXPECT_EQ(enabled(), "d-") << "the configuration file comes after the user's file";

  // Unlike a file, the variable needs no [Rules] header.
  environment.set("QT_LOGGING_RULES", "default.info=true;default.debug=false");
  EXPECT_EQ(enabled(), "-i") << "the variable comes last, ';' ends a rule";

  // With the configuration file missing and the variable empty, only the user's file remains, and
  // it gives "-i".
  environment.set("QT_LOGGING_CONF", (home / "missing.ini").string());
  environment.set("QT_LOGGING_RULES", "");
  EXPECT_EQ(enabled(), "-i") << "a missing configuration file is no rule";
  std::filesystem::remove_all(home);
}

// A rule file was read whole whatever it was: a directory ended the program,
// /dev/zero grew it without bound.
TEST(DiagnosticsLoggingRules, OnlyRegularFilesUpToTheBoundAreRead) {
  // A new temporary root keeps this test apart from files left by the previous test.
  const std::filesystem::path home = vx_test::make_temp_directory("vx_rules_");
  scoped_environment environment;
  environment.set("XDG_CONFIG_HOME", (home / "user").string());
  environment.set("XDG_CONFIG_DIRS", (home / "system").string());
  environment.unset("QT_LOGGING_RULES");
  const auto debug_enabled = [] { return vx_diagnostics::filter_from_environment().enabled(message_type::debug); };

  const std::string rules = "[Rules]\ndefault.debug=false\n";
  // The padding makes longest.ini exactly rules_file_max_bytes long, and longer.ini one byte past
  // that bound.
  const std::string padding(vx_diagnostics::rules_file_max_bytes - rules.size(), '\n');
  write(home / "longest.ini", rules + padding);
  environment.set("QT_LOGGING_CONF", (home / "longest.ini").string());
  EXPECT_FALSE(debug_enabled()) << "a file of the longest length counts";
  write(home / "longer.ini", rules + padding + "\n");
  environment.set("QT_LOGGING_CONF", (home / "longer.ini").string());
  EXPECT_TRUE(debug_enabled()) << "a longer file is no file";

  // None of the three is a regular file, and no other rule file exists yet, so debug must stay
  // enabled for each.
  for (const std::string& not_regular : {home.string(), std::string("/dev/zero"), std::string("/dev/null")}) {
    environment.set("QT_LOGGING_CONF", not_regular);
    EXPECT_TRUE(debug_enabled()) << not_regular;
  }
  // The per-user place holding a directory does not hide the system-wide file.
  std::filesystem::create_directories(home / "user/QtProject/qtlogging.ini");
  // The per-user path is a directory, so the search must go on to this system-wide file, whose
  // debug=false then applies.
  write(home / "system/QtProject/qtlogging.ini", rules);
  environment.unset("QT_LOGGING_CONF");
  EXPECT_FALSE(debug_enabled());
  std::filesystem::remove_all(home);
}

}  // namespace
