/*
 * Tests get_file_size, get_symlink_size and is_sparse_file in a temporary root. The two size
 * helpers return 0 on failure and print a message to stderr, so each case captures stderr and
 * compares the exact text. get_file_size follows links and reads a block device's size from the
 * device itself. It refuses directories and FIFOs by type, so a FIFO is never opened and waited
 * on.
 */
#include "common/files/file_sizes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_test_support.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using vx_utils_common::get_file_size;
using vx_utils_common::get_symlink_size;

class FileSizes : public ::testing::Test {
 protected:
  vx_test::temp_root root_;
};

// A link to f reports f's 1234 bytes. Wrong types and a missing file report 0, with the message
// naming the path and, for a missing file, the system's error text.
TEST_F(FileSizes, SizesAndTheMessagesOfWrongTypes) {
  const fs::path file = root_.path() / "f";
  vx_test::write_file(file, std::string(1234, 'x'));
  fs::create_symlink("f", root_.path() / "link");
  ASSERT_EQ(::mkfifo((root_.path() / "fifo").c_str(), 0600), 0);
  const struct {
    fs::path path;
    std::uint64_t size;
    std::string message;
  } cases[] = {
      {file, 1234, ""},
      {root_.path() / "link", 1234, ""},
      {root_.path(), 0, "get_file_size: wrong input file type " + root_.path().string() + "\n"},
      // Opening a FIFO used to wait for a writer for ever.
      {root_.path() / "fifo", 0, "get_file_size: wrong input file type " + (root_.path() / "fifo").string() + "\n"},
      {root_.path() / "missing", 0,
       "get_file_size: open input_file: " + (root_.path() / "missing").string() + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(get_file_size(c.path.string()), c.size) << c.path;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message) << c.path;
  }
}

TEST_F(FileSizes, BlockDeviceSizeComesFromTheDevice) {
  // Each directory under /sys/dev/block is named "major:minor" and has a size file counted in
  // 512-byte sectors. Sorting by reverse iterators puts the largest device first. For example, a
  // size of 2048 means get_file_size should return 1048576.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to open a block device";
  // The first block device that can be opened, those with a size first:
  // through a node made in the test's directory, or the system's own node
  // where that file system refuses device nodes (nodev). Only the size is
  // asked for.
  std::vector<std::pair<std::uint64_t, fs::path>> devices;
  for (const auto& entry : fs::directory_iterator("/sys/dev/block")) {
    std::ifstream size_file(entry.path() / "size");
    std::uint64_t sectors = 0;
    if (size_file >> sectors) devices.emplace_back(sectors, entry.path());
  }
  std::sort(devices.rbegin(), devices.rend());
  for (const auto& [sectors, entry_path] : devices) {
    const std::string numbers = entry_path.filename().string();
    const dev_t device = makedev(std::stoul(numbers.substr(0, numbers.find(':'))),
                                 std::stoul(numbers.substr(numbers.find(':') + 1)));
    std::vector<fs::path> nodes;
    const fs::path made = root_.path() / "blockdev";
    // A node is first made in the test's own directory. The /dev node named after the canonical
    // sysfs entry is tried as well, for file systems that refuse device nodes.
    if (::mknod(made.c_str(), S_IFBLK | 0600, device) == 0) nodes.push_back(made);
    nodes.push_back(fs::path("/dev") / fs::canonical(entry_path).filename());
    for (const fs::path& node : nodes) {
      struct stat status {};
      // A candidate counts only if it is a block device with the same device number, so a wrong
      // /dev name is skipped.
      if (::stat(node.c_str(), &status) != 0 || !S_ISBLK(status.st_mode) || status.st_rdev != device) continue;
      ::testing::internal::CaptureStderr();
      const std::uint64_t size = get_file_size(node.string());
      const std::string err = ::testing::internal::GetCapturedStderr();
      // Devices that cannot be opened are skipped, not failed.
      if (err.find("open input_file") != std::string::npos) continue;
      EXPECT_EQ(size, sectors * 512) << node;
      EXPECT_EQ(err, "");
      if (sectors == 0) std::cout << "[ NOTE ] only an empty block device could be opened: " << node << "\n";
      return;
    }
    ::unlink(made.c_str());
  }
  GTEST_SKIP() << "no block device with a size can be opened here";
}

TEST_F(FileSizes, SymlinkSizeIsTheLengthOfItsTarget) {
  fs::create_symlink("a target of 22 bytes..", root_.path() / "link");
  vx_test::write_file(root_.path() / "f", "content");
  // A link's size is the length of its target text: "a target of 22 bytes.." has 22 bytes.
  EXPECT_EQ(get_symlink_size((root_.path() / "link").string()), 22u);
  for (const fs::path& path : {root_.path() / "f", root_.path() / "missing"}) {
    ::testing::internal::CaptureStderr();
    // A regular file and a missing path both give 0 and the same wrong-type message.
    EXPECT_EQ(get_symlink_size(path.string()), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "get_symlink_size: wrong input file type" + path.string() + " is not a link!\n");
  }
}

TEST_F(FileSizes, SparseFiles) {
  const fs::path hole = root_.path() / "hole";
  vx_test::write_file(hole, "");
  fs::resize_file(hole, 1 << 20);
  const fs::path full = root_.path() / "full";
  vx_test::write_file(full, std::string(1 << 20, 'x'));
  const fs::path empty = root_.path() / "empty";
  vx_test::write_file(empty, "");

  const struct {
    fs::path path;
    bool sparse;
  } cases[] = {{hole, true}, {full, false}, {empty, false}};
  for (const auto& c : cases) {
    // sparse starts as the opposite of the expected answer, and error starts as a marker, to prove
    // that the call writes sparse and leaves error alone on success. The 1 MiB hole is sparse,
    // while the written 1 MiB file and the empty file are not.
    bool sparse = !c.sparse;
    std::string error = "untouched";
    EXPECT_TRUE(vx_utils_common::is_sparse_file(c.path.string(), sparse, error)) << c.path;
    EXPECT_EQ(sparse, c.sparse) << c.path;
    EXPECT_EQ(error, "untouched");
  }
  bool sparse = true;
  std::string error;
  // On failure the call returns false, puts the system's error text in error and leaves sparse
  // unchanged.
  EXPECT_FALSE(vx_utils_common::is_sparse_file((root_.path() / "missing").string(), sparse, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_TRUE(sparse) << "left alone on failure";
}

}  // namespace
