/*
 * Tests get_file_permissions, get_file_owner and get_file_last_write_time on a file, a directory
 * and a symlink to it, plus utc_time_text. Owners come back as numeric "uid/gid" and times as UTC
 * "YYYY-MM-DD HH:MM:SS". For a missing path or a dangling link, all three helpers return an empty
 * string.
 */
#include "common/files/file_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "tests/support/file_test_support.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;

TEST(FileInfo, OwnerPermissionsAndTimeOfFilesDirectoriesAndLinks) {
  vx_test::temp_root root;
  const fs::path file = root.path() / "f";
  vx_test::write_file(file);
  const fs::path dir = root.path() / "d";
  fs::create_directory(dir);
  fs::create_symlink(dir, root.path() / "link");
  // Only root may give the file away; others see their own ids.
  const bool given_away = ::geteuid() == 0 && ::chown(file.c_str(), 1234, 5678) == 0;
  const std::string me = std::to_string(::getuid()) + "/" + std::to_string(::getgid());
  const struct utimbuf times {0, 86400 * 365 + 3723};  // 1971-01-01 01:02:03 UTC
  ASSERT_EQ(::utime(file.c_str(), &times), 0);

  const struct {
    fs::path path;
    mode_t mode;
    const char* permissions;
  } cases[] = {
      {file, 0640, "-rw-r-----"},
      {file, 07777, "-rwxrwxrwx"},
      {file, 0, "----------"},
      {file, 0501, "-r-x-----x"},
      {dir, 0755, "drwxr-xr-x"},
      {root.path() / "link", 0710, "drwx--x---"},
  };
  // chmod follows the link, so the link row changes the directory. The leading 'd' in the expected
  // text shows that the helper follows links too.
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(c.path.c_str(), c.mode), 0);
    EXPECT_EQ(vx_utils_common::get_file_permissions(c.path.string()), c.permissions) << c.path << " " << c.mode;
  }
  EXPECT_EQ(vx_utils_common::get_file_owner(file.string()), given_away ? "1234/5678" : me);
  EXPECT_EQ(vx_utils_common::get_file_owner((root.path() / "link").string()), me);
  EXPECT_EQ(vx_utils_common::get_file_last_write_time(file.string()), "1971-01-01 01:02:03");
  EXPECT_EQ(vx_utils_common::utc_time_text(0), "1970-01-01 00:00:00");

  fs::create_symlink(root.path() / "nowhere", root.path() / "dangling");
  // A dangling link cannot be followed, so it gives the same empty results as a path that does not
  // exist.
  for (const fs::path& missing : {root.path() / "missing", root.path() / "dangling"}) {
    EXPECT_EQ(vx_utils_common::get_file_owner(missing.string()), "") << missing;
    EXPECT_EQ(vx_utils_common::get_file_permissions(missing.string()), "") << missing;
    EXPECT_EQ(vx_utils_common::get_file_last_write_time(missing.string()), "") << missing;
  }
}

}  // namespace
