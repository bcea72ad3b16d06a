// Saving replaces a configuration file only as a whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "config/config_file.h"
#include "tests/config/config_test_support.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using config_test::read_file;
using config_test::write_file;

// Each test starts with settings.conf holding "old 1\n" and a ConfigFile of 200 variables, key0 to
// key199, each with 40 'v's, so its saved text runs to thousands of bytes.
class ConfigFileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = root_.path() / "settings.conf";
    write_file(target_, "old 1\n");
    for (int n = 0; n < 200; ++n) file_.addVariable("key" + std::to_string(n), std::string(40, 'v'));
  }

  // Counts only entries directly in the root, so a temporary file left beside the target shows up
  // as one extra entry.
  std::size_t files_in_root() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_.path())) ++count;
    return count;
  }

  vx_test::temp_root root_;
  fs::path target_;
  vx_config::ConfigFile file_;
};

// Regression: save used to truncate first, so a failed write destroyed the
// file and still reported success.
TEST_F(ConfigFileSave, FailedWriteReportsFalseAndKeepsOldContent) {
  // The soft file-size limit drops to 64 bytes so writing the new content fails; SIGXFSZ is
  // ignored so going past the limit makes the write fail rather than kill the process, and both
  // are restored before any check.
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 64;  // far less than the new content
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = file_.save(target_.string());
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(read_file(target_), "old 1\n");
  EXPECT_EQ(files_in_root(), 1u) << "the temporary file was left behind";
}

// Regression: a save that cannot even start must not report success either.
TEST_F(ConfigFileSave, UnwritableDirectoryReportsFalse) {
  // Three ways save cannot start: the parent is a plain file, the parent is missing, or the
  // directory is not writable; the last is skipped as root, which passes permission bits.
  const fs::path not_a_directory = root_.path() / "plain";
  write_file(not_a_directory, "x");
  EXPECT_FALSE(file_.save((not_a_directory / "settings.conf").string()));
  EXPECT_FALSE(file_.save((root_.path() / "missing" / "settings.conf").string()));
  if (::geteuid() != 0) {
    const fs::path locked = root_.path() / "locked";
    fs::create_directory(locked);
    write_file(locked / "settings.conf", "old 1\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(file_.save((locked / "settings.conf").string()));
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(read_file(locked / "settings.conf"), "old 1\n");
  }
}

// The target is made 0600 and saved through a symlink: the link must stay a link, the target gets
// the new text and keeps its mode, and the root holds just the target and the link.
TEST_F(ConfigFileSave, ReplacesContentKeepingModeAndLinks) {
  fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = root_.path() / "link.conf";
  fs::create_symlink(target_, link);

  vx_config::ConfigFile small;
  small.addVariable("new", "2");
  ASSERT_TRUE(small.save(link.string()));

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(target_), "new 2\n");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(files_in_root(), 2u);
}

}  // namespace
