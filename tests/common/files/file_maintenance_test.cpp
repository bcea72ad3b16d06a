/*
 * Tests fsync_file and remove_directory. fsync_file returns a boost error_code that is empty on
 * success and otherwise holds the errno of the call that failed, in the system category.
 * remove_directory removes whole directory trees and logs each one at Info. It leaves plain files
 * and missing paths alone without logging them, removes a symlink without touching its target, and
 * logs at Error what it cannot remove.
 */
#include "common/files/file_maintenance.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;

class FileMaintenance : public ::testing::Test {
 protected:
  vx_test::logged_root root_;
};

TEST_F(FileMaintenance, FsyncReportsTheFailedCall) {
  const fs::path file = root_.path() / "data";
  vx_test::write_file(file, "payload");
  // An empty error_code converts to false.
  EXPECT_FALSE(velarion_common::fsync_file(file.string()));
  const struct {
    fs::path path;
    int error;
  } failures[] = {
      {root_.path() / "missing", ENOENT},
      {root_.path(), EISDIR},
      {file / "below", ENOTDIR},
  };
  for (const auto& f : failures) {
    const boost::system::error_code error = velarion_common::fsync_file(f.path.string());
    EXPECT_EQ(error.value(), f.error) << f.path;
    EXPECT_EQ(error.category(), boost::system::system_category()) << f.path;
  }
}

TEST_F(FileMaintenance, RemoveDirectoryRemovesTreesOnly) {
  // The quotes in this name show how the log writes it: the whole path in quotes, with inner
  // quotes escaped.
  const fs::path tree = root_.path() / "old \"tree\"";
  fs::create_directories(tree / "a" / "b");
  vx_test::write_file(tree / "a" / "b" / "f");
  const fs::path file = root_.path() / "plain";
  vx_test::write_file(file);
  const fs::path kept = root_.path() / "kept";
  fs::create_directories(kept / "inside");
  fs::create_directory_symlink(kept, root_.path() / "link");

  velarion_common::remove_directory(tree.string());
  velarion_common::remove_directory(file.string());
  velarion_common::remove_directory((root_.path() / "missing").string());
  velarion_common::remove_directory((root_.path() / "link").string());

  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(kept / "inside")) << "only the link goes, not what it points to";
  const std::string log = root_.log_text();
  EXPECT_TRUE(vx_test::logged_from(log, "Info", "velarion_common::remove_directory",
                                   ": Removing obsolete directory: \"" + root_.path().string() + "/old \\\"tree\\\"\""))
      << log;
  // Nothing is logged for a plain file.
  EXPECT_EQ(log.find(file.string()), std::string::npos) << "a file is not a directory";
}

TEST_F(FileMaintenance, RemoveDirectoryLogsWhatItCannotRemove) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a directory that cannot be emptied";
  const fs::path tree = root_.path() / "tree";
  fs::create_directories(tree / "sub");
  vx_test::write_file(tree / "sub" / "f");
  if (!vx_test::can_set_immutable(tree)) GTEST_SKIP() << "the immutable attribute cannot be set here";
  const int fd = ::open((tree / "sub").c_str(), O_RDONLY);
  // Making the subdirectory immutable stops its file from being unlinked, so removing the tree
  // must fail. The flags are cleared afterwards so the temporary root can be deleted.
  int flags = FS_IMMUTABLE_FL;
  ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
  velarion_common::remove_directory(tree.string());
  flags = 0;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "velarion_common::remove_directory",
                                   ": boost::filesystem error: "))
      << root_.log_text();
}

}  // namespace
