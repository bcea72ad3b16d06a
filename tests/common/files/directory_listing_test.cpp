/*
 * Tests the three browse listers, ls_dirs, ls_dirs_and_files and ls_block_devices, each of which
 * appends serialized_path entries to a vector and returns a count. A list starts with the
 * directory shown, then "..", then the entries it keeps in byte order of their names, with
 * directories marked by a trailing "/". The fixture builds a tree with files, a directory, links,
 * a fifo and, as root, a block device. Further tests cover which directory is shown for a file,
 * link or missing path, the root, appending to a filled vector, and an unreadable directory.
 */
#include "common/files/directory_listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;
using velarion_common::ls_block_devices;
using velarion_common::ls_dirs;
using velarion_common::ls_dirs_and_files;

std::vector<std::string> texts(const std::vector<serialized_path>& list) {
  std::vector<std::string> result;
  for (const serialized_path& entry : list) result.push_back(entry.path);
  return result;
}

using lister = std::size_t (*)(std::string, std::vector<serialized_path>&);

// Starting from an empty vector, the returned count must equal the number of entries appended.
std::vector<std::string> browse(lister list, const fs::path& path) {
  std::vector<serialized_path> out;
  const std::size_t count = list(path.string(), out);
  EXPECT_EQ(count, out.size());
  return texts(out);
}

// A directory with every kind of entry the browse lists tell apart.
class Browsing : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_.path() / "tree";
    fs::create_directories(dir_ / "b_dir" / "inner");
    vx_test::write_file(dir_ / "a_file");
    vx_test::write_file(dir_ / "Z_upper");
    vx_test::write_file(dir_ / "name  with blanks");
    vx_test::write_file(dir_ / "\xc3\xa9t\xc3\xa9");
    fs::create_directory_symlink(dir_ / "b_dir", dir_ / "c_link_to_dir");
    fs::create_symlink(dir_ / "a_file", dir_ / "d_link_to_file");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // Only root may try mknod, and it may still fail, so has_block_device_ records whether the
    // node exists.
    if (::geteuid() == 0) {
      has_block_device_ = ::mknod((dir_ / "blockdev").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
    }
  }

  vx_test::logged_root root_;
  fs::path dir_;
  bool has_block_device_ = false;
};

TEST_F(Browsing, EachListShowsItsKindsOfEntriesInPathOrder) {
  if (!has_block_device_) std::cout << "[ NOTE ] not root: no block device node in the tree\n";
  const std::string d = dir_.string();
  // "Z_upper" precedes "a_file" because uppercase sorts first by byte; the link to a directory
  // gets "/", and the dangling link and fifo are listed too.
  std::vector<std::string> all = {d, "..", "Z_upper", "a_file", "b_dir/"};
  if (has_block_device_) all.push_back("blockdev");
  for (const char* rest : {"c_link_to_dir/", "d_link_to_file", "dangling", "fifo", "name  with blanks",
                           "\xc3\xa9t\xc3\xa9"}) {
    all.push_back(rest);
  }
  // The block list keeps directories and block devices only; the link to a directory is not among
  // them.
  std::vector<std::string> blocks = {d, "..", "b_dir/"};
  if (has_block_device_) blocks.push_back("blockdev");

  EXPECT_EQ(browse(ls_dirs, dir_), (std::vector<std::string>{d, "..", "b_dir/", "c_link_to_dir/"}));
  EXPECT_EQ(browse(ls_dirs_and_files, dir_), all);
  EXPECT_EQ(browse(ls_block_devices, dir_), blocks);
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(Browsing, WhichDirectoryIsShown) {
  // A file or a link to a file shows its parent, a directory or a link to one shows itself;
  // anything else falls back to "/", or to "/dev" for ls_block_devices, which also falls back for
  // the link to a directory.
  const struct {
    lister list;
    const char* name;
    fs::path path;
    std::string shown;
  } cases[] = {
      {ls_dirs, "ls_dirs", dir_ / "a_file", dir_.string()},
      {ls_dirs, "ls_dirs", dir_ / "d_link_to_file", dir_.string()},
      {ls_dirs, "ls_dirs", dir_ / "c_link_to_dir", (dir_ / "c_link_to_dir").string()},
      {ls_dirs, "ls_dirs", dir_ / "fifo", "/"},
      {ls_dirs, "ls_dirs", dir_ / "missing", "/"},
      {ls_dirs, "ls_dirs", dir_ / "dangling", "/"},
      {ls_dirs, "ls_dirs", "", "/"},
      {ls_dirs_and_files, "ls_dirs_and_files", dir_ / "a_file", dir_.string()},
      {ls_dirs_and_files, "ls_dirs_and_files", dir_ / "missing", "/"},
      {ls_block_devices, "ls_block_devices", dir_ / "a_file", dir_.string()},
      {ls_block_devices, "ls_block_devices", dir_ / "b_dir", (dir_ / "b_dir").string()},
      {ls_block_devices, "ls_block_devices", dir_ / "c_link_to_dir", "/dev"},
      {ls_block_devices, "ls_block_devices", dir_ / "fifo", "/dev"},
      {ls_block_devices, "ls_block_devices", dir_ / "missing", "/dev"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> list = browse(c.list, c.path);
    ASSERT_FALSE(list.empty()) << c.name << " " << c.path;
    EXPECT_EQ(list.front(), c.shown) << c.name << " " << c.path;
  }
  if (has_block_device_) {
    EXPECT_EQ(browse(ls_block_devices, dir_ / "blockdev").front(), dir_.string());
  }
  // At least one of the fallbacks above logged this warning from ls_block_devices.
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Warning", "velarion_common::ls_block_devices",
                                   ": lsstat failed"))
      << root_.log_text();
}

TEST_F(Browsing, RootHasNoParentEntry) {
  for (const lister list : {ls_dirs, ls_dirs_and_files, ls_block_devices}) {
    const std::vector<std::string> shown = browse(list, "/");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "/");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ".."), 0);
  }
  const std::vector<std::string> dirs = browse(ls_dirs, "/");
  // Real entries of "/" are still listed.
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "tmp/"), dirs.end());
}

TEST_F(Browsing, MissingPathShowsDevicesUnderDev) {
  const std::vector<std::string> list = browse(ls_block_devices, dir_ / "missing");
  // "/dev" has a parent, so ".." follows it.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], "/dev");
  EXPECT_EQ(list[1], "..");
  for (std::size_t i = 2; i < list.size(); ++i) {
    struct stat status {};
    ASSERT_EQ(::lstat(("/dev/" + list[i]).c_str(), &status), 0) << list[i];
    // Each further entry is a directory marked with "/" or a block device.
    EXPECT_TRUE(list[i].back() == '/' ? S_ISDIR(status.st_mode) : S_ISBLK(status.st_mode)) << list[i];
  }
}

TEST_F(Browsing, DirectorySortsByItsNameNotByItsSlash) {
  const fs::path dir = root_.path() / "order";
  fs::create_directories(dir / "m");
  vx_test::write_file(dir / "m-n");
  vx_test::write_file(dir / "m.n");
  vx_test::write_file(dir / "m0");
  // "m/" comes before "m-n" even though "/" (0x2F) sorts after "-" (0x2D) and "." (0x2E), so names
  // are compared without their slash.
  EXPECT_EQ(browse(ls_dirs_and_files, dir), (std::vector<std::string>{dir.string(), "..", "m/", "m-n", "m.n", "m0"}));
}

TEST_F(Browsing, ListsAreAppendedTo) {
  std::vector<serialized_path> out(1);
  out[0].path = "kept";
  // The return is the vector's size after appending: 1 kept entry plus the directory, "..",
  // "b_dir/" and "c_link_to_dir/" makes 5.
  EXPECT_EQ(ls_dirs(dir_.string(), out), 5u);
  EXPECT_EQ(out[0].path, "kept");
  EXPECT_EQ(out[1].path, dir_.string());
}

TEST_F(Browsing, UnreadableDirectoryKeepsWhatEachListPromises) {
  // Unreadable for "nobody" (the child of root) and for its owner (the child of anyone else).
  fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::others_exec);
  // Write and search for the owner, search for others, and no read for anyone.
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_exec);
  std::string out;
  const int status = vx_test::run_unprivileged(
      [&](int fd) {
        std::string text;
        // Each list's entries are joined by "|", one line per lister.
        for (const lister list : {ls_dirs, ls_dirs_and_files, ls_block_devices}) {
          for (const std::string& entry : browse(list, dir_)) text += entry + "|";
          text += "\n";
        }
        return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
      },
      out);
  // Read permission is restored so the root can be cleaned up.
  fs::permissions(dir_, fs::perms::owner_all);
  ASSERT_EQ(status, 0);
  const std::string d = dir_.string();
  // ls_dirs and ls_block_devices still show the directory and "..", while ls_dirs_and_files shows
  // nothing.
  EXPECT_EQ(out, d + "|..|\n\n" + d + "|..|\n");
}

}  // namespace
