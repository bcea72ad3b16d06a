/*
 * Tests path_argument as a pure function, and mute_file, unmute_file and chattr_wrapper against a
 * real file system. The fixtures make a "files" directory under a logged root. After each call the
 * tests read back the root's main log and the per-task logs. ImmutableAttribute tests run only
 * where the attribute can really be set, and each one clears what it set, since an immutable file
 * cannot be deleted with the temporary tree. Some tests register an injection marker and then
 * check that the marker file never appears, which shows that shell characters in a name or
 * attribute text did not run a command.
 */
#include "common/files/file_attributes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/files/path_argument.h"
#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;

// The table shows path_argument's rules. A name whose first character is one of signs gets "./" in
// front, while absolute paths keep their text. The prefix is added before quoting: "-a b" becomes
// './-a b'. Text with a blank, a quote or nothing at all is wrapped in single quotes, and an inner
// quote is written as '\'', so "it's" becomes 'it'\''s'. With signs "-", the name "+i" stays as it
// is, because only the listed characters count.
TEST(PathArgument, PlainNamesKeepTheirTextAndNoNameBecomesAnOption) {
  const struct {
    const char* path;
    const char* signs;
    const char* argument;
  } cases[] = {
      {"/data/file.txt", "-", "/data/file.txt"},
      {"/data/-x", "-", "/data/-x"},
      {"-x", "-", "./-x"},
      {"+i", "-+=", "./+i"},
      {"+i", "-", "+i"},
      {"=x", "-+=", "./=x"},
      {"-a b", "-", "'./-a b'"},
      {"a b", "-", "'a b'"},
      {"it's", "-", "'it'\\''s'"},
      {"", "-", "''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velarion_common::path_argument(c.path, c.signs), c.argument) << c.path;
  }
}

// The root logs at Debug level, and the task-log checks for "Debug: Mute the file" lines depend on
// that. SetUp creates dir_ fresh under the root for each test.
class FileAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_.path() / "files";
    fs::create_directories(dir_);
  }
  vx_test::logged_root root_{VxLogLvl::Debug};
  fs::path dir_;
};

// Tests that set and clear the attribute for real.
class ImmutableAttribute : public FileAttributes {
 protected:
  // The base SetUp must run first so that dir_ exists before can_set_immutable probes it. The test
  // is skipped, not failed, where the probe says no.
  void SetUp() override {
    FileAttributes::SetUp();
    if (!vx_test::can_set_immutable(dir_)) {
      GTEST_SKIP() << "the immutable attribute cannot be set here (needs root and a file system that has it)";
    }
  }
};

// For each of these kinds (none is 1, 4 or 5), both calls return true without running chattr, even
// on a missing file. The checks after the loop prove that nothing ran: the file is not immutable,
// the main log never names chattr, and task 9's log stays empty.
TEST_F(FileAttributes, OtherKindsAreLeftAloneWithoutRunningAnything) {
  const fs::path file = dir_ / "f";
  vx_test::write_file(file);
  for (const int kind : {0, 2, 3, 6, -1, 100}) {
    EXPECT_TRUE(velarion_common::mute_file(file.string(), 9, kind)) << kind;
    EXPECT_TRUE(velarion_common::unmute_file((dir_ / "missing").string(), 9, kind)) << kind;
  }
  EXPECT_FALSE(vx_test::is_immutable(file));
  EXPECT_EQ(root_.log_text().find("chattr"), std::string::npos);
  EXPECT_EQ(root_.read(root_.task_log_path(9)), "");
}

// Each kind sets and then clears the attribute on the same file, so the loop can repeat. The plain
// name needs no quoting, so the logged command shows the path exactly as given, with 2>&1 folding
// chattr's error output into what is captured.
TEST_F(ImmutableAttribute, OrdinaryNameRunsTheCommandAsWrittenAndLogsToTheTask) {
  const fs::path file = dir_ / "backup_1.img";
  vx_test::write_file(file);
  for (const int kind : {1, 4, 5}) {
    ASSERT_TRUE(velarion_common::mute_file(file.string(), 11, kind)) << kind;
    EXPECT_TRUE(vx_test::is_immutable(file)) << kind;
    ASSERT_TRUE(velarion_common::unmute_file(file.string(), 11, kind)) << kind;
    EXPECT_FALSE(vx_test::is_immutable(file)) << kind;
  }
  const std::string log = root_.log_text();
  EXPECT_NE(log.find("Info: Execute OS command: chattr +i " + file.string() + " 2>&1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Info: Execute OS command: chattr -i " + file.string() + " 2>&1\n"), std::string::npos) << log;
  // Task id 11 sends the Debug messages of these calls into that task's own log file.
  const std::string task_log = root_.read(root_.task_log_path(11));
  EXPECT_NE(task_log.find("Debug: Mute the file: " + file.string()), std::string::npos) << task_log;
  EXPECT_NE(task_log.find("Debug: Unmute the file: " + file.string()), std::string::npos) << task_log;
}

// Regression: the path reached "chattr +i " unquoted, so a name could split or run a command.
TEST_F(ImmutableAttribute, HostileNamesReachChattrAsOneFile) {
  // The marker file is only checked after the loop: it would exist if any hostile name had made
  // the shell run a command.
  const fs::path marker = root_.path() / "INJECTED";
  vx_test::set_injection_marker(marker);
  // Each name is muted and unmuted as kind 1. is_immutable on the exact path shows that chattr
  // received the whole name as one file, not split into words.
  for (const std::string& name : vx_test::hostile_names()) {
    const fs::path file = dir_ / name;
    vx_test::write_file(file);
    EXPECT_TRUE(velarion_common::mute_file(file.string(), 12, 1)) << name;
    EXPECT_TRUE(vx_test::is_immutable(file)) << name;
    EXPECT_TRUE(velarion_common::unmute_file(file.string(), 12, 1)) << name;
    EXPECT_FALSE(vx_test::is_immutable(file)) << name;
  }
  EXPECT_FALSE(fs::exists(marker)) << "a name ran a command";
}

// The working directory is changed so that "-V" and "+a" are relative names. The call must pass
// them as "./-V" and "./+a", or chattr would read them as options. Results go into bools, not
// ASSERTs, so the files are unmuted and the directory restored before any check can end the test.
TEST_F(ImmutableAttribute, RelativeNameThatLooksLikeAnOptionIsTheFile) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  vx_test::write_file(dir_ / "-V");
  vx_test::write_file(dir_ / "+a");
  const bool muted_dash = velarion_common::mute_file("-V", 13, 4);
  const bool muted_plus = velarion_common::mute_file("+a", 13, 4);
  const bool dash = vx_test::is_immutable(dir_ / "-V");
  const bool plus = vx_test::is_immutable(dir_ / "+a");
  velarion_common::unmute_file("-V", 13, 4);
  velarion_common::unmute_file("+a", 13, 4);
  fs::current_path(previous);
  EXPECT_TRUE(muted_dash && dash);
  EXPECT_TRUE(muted_plus && plus);
  EXPECT_FALSE(vx_test::is_immutable(dir_ / "-V"));
}

// A missing file makes both calls return false. The task log gets an Error line for each call,
// plus chattr's own message, which reaches it through the merged error output.
TEST_F(FileAttributes, FailureGoesToTheTaskLogWithTheToolsOutput) {
  const fs::path missing = dir_ / "no such file";
  EXPECT_FALSE(velarion_common::mute_file(missing.string(), 14, 5));
  EXPECT_FALSE(velarion_common::unmute_file(missing.string(), 14, 5));
  const std::string task_log = root_.read(root_.task_log_path(14));
  EXPECT_NE(task_log.find("Error: Can't mute the file: " + missing.string()), std::string::npos) << task_log;
  EXPECT_NE(task_log.find("Error: Can't unmute the file: " + missing.string()), std::string::npos);
  EXPECT_NE(task_log.find("Error: chattr: No such file or directory"), std::string::npos) << task_log;
}

// Every case returns 1 and logs an Error from chattr_wrapper. An empty path or empty attributes
// are refused, and so are attributes not starting with '+' or '-'. A missing file and a file
// chattr cannot change report chattr's output. Attribute text containing "; touch" fails as a
// whole, and the marker check after the loop shows that the part after ';' never ran.
TEST_F(FileAttributes, ChattrWrapperChecksItsArgumentsAndReportsTheToolsOutput) {
  const fs::path file = dir_ / "a b";
  vx_test::write_file(file);
  const fs::path marker = root_.path() / "INJECTED";
  vx_test::set_injection_marker(marker);
  const struct {
    std::string path;
    std::string attributes;
    const char* message;
  } cases[] = {
      {"", "+i", ": Both arguments cannot be empty"},
      {file.string(), "", ": Both arguments cannot be empty"},
      {file.string(), "i", ": Arguments should begin with either '+' or '-'"},
      {(dir_ / "missing").string(), "+i", ": Something went wrong during executing command: chattr: "},
      {"/proc/version", "+i", ": Something went wrong during executing command: chattr: "},
      {file.string(), "+i; touch $VX_INJECTED", ": Something went wrong during executing command: "},
  };
  for (const auto& c : cases) {
    // The log length is taken before each call, so the check sees only the text that this call
    // added.
    const std::size_t before = root_.log_text().size();
    EXPECT_EQ(velarion_common::chattr_wrapper(c.path, c.attributes), 1) << c.path << " " << c.attributes;
    const std::string logged = root_.log_text().substr(before);
    EXPECT_TRUE(vx_test::logged_from(logged, "Error", "velarion_common::chattr_wrapper", c.message))
        << c.attributes << ": " << logged;
  }
  EXPECT_FALSE(vx_test::is_immutable(file));
  EXPECT_FALSE(fs::exists(marker));
}

// The name holds a single quote, which has to survive quoting. A successful call returns 0 and
// writes nothing to the log.
TEST_F(ImmutableAttribute, ChattrWrapperSetsAndClearsQuietly) {
  const fs::path file = dir_ / "it's";
  vx_test::write_file(file);
  EXPECT_EQ(velarion_common::chattr_wrapper(file.string(), "+i"), 0);
  EXPECT_TRUE(vx_test::is_immutable(file));
  EXPECT_EQ(velarion_common::chattr_wrapper(file.string(), "-i"), 0);
  EXPECT_FALSE(vx_test::is_immutable(file));
  EXPECT_EQ(root_.log_text(), "");
}

}  // namespace
