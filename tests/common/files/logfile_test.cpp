/*
 * Tests get_logfile, which reads etc/config.file under the test root. It returns the value of the
 * last "logfile" line, or log/Velarion.log under that root when there is none. When the file
 * cannot be opened, it ends the process.
 */
#include "common/files/logfile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_test_support.h"
#include "tests/support/temp_root.h"

namespace {

TEST(Logfile, LastLogfileLineOfTheMainConfiguration) {
  vx_test::temp_root root;
  std::filesystem::create_directories(root.path() / "etc");
  const std::string fallback = (root.path() / "log" / "Velarion.log").string();
  // The keyword must be exactly lowercase "logfile", followed by blanks or tabs. Whitespace around
  // the value is trimmed, inner runs of blanks become one, lines starting with '#' are ignored and
  // the last match wins. A keyword with no value falls back.
  const struct {
    const char* config;
    std::string logfile;
  } cases[] = {
      {"logfile /var/log/x.log\n", "/var/log/x.log"},
      {"logfile      /a/b\n", "/a/b"},
      {"\tlogfile\t\t/a/b  \r\n", "/a/b"},
      {"logfile /with  inner \t blanks\n", "/with inner blanks"},
      {"# logfile /c\nlogfile /a\n#logfile /d\n", "/a"},
      {"logfile /a\nother x\nlogfile /b", "/b"},
      {"logfilex /a\nLOGFILE /b\nlogfile\n  \n", fallback},
      {"", fallback},
  };
  for (const auto& c : cases) {
    vx_test::write_file(root.path() / "etc" / "config.file", c.config);
    EXPECT_EQ(vx_utils_common::get_logfile(), c.logfile) << c.config;
  }
}

// get_logfile ends the process without its configuration file: callers rely on it.
// The child forks from this test, so it sees the same root.
TEST(LogfileDeathTest, MissingConfigurationEndsTheProcess) {
  vx_test::temp_root root;
  // No configuration file is written, so the child process prints exactly this message and exits
  // with code 1.
  EXPECT_EXIT(vx_utils_common::get_logfile(), ::testing::ExitedWithCode(1),
              "^Can't open config file: " + (root.path() / "etc" / "config.file").string() + "\n$");
}

}  // namespace
