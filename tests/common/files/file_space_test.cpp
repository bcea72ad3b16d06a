/*
 * Tests check_free_space in two forms, one taking a byte count and one taking a file whose size
 * must fit. The tests compare it with statfs's f_bavail times f_bsize, the space that unprivileged
 * users may use. Failures return false and print the failing call and the system's error text to
 * stderr.
 */
#include "common/files/file_space.h"

#include <gtest/gtest.h>

#include <sys/statfs.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "tests/support/file_test_support.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t available(const fs::path& path) {
  struct statfs info {};
  // Returns 0 when statfs fails, so the cases below still build.
  if (::statfs(path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_bsize;
}

TEST(FreeSpace, BytesAgainstWhatUnprivilegedUsersMayUse) {
  vx_test::temp_root root;
  const std::uint64_t free_bytes = available(root.path());
  const struct {
    std::uint64_t bytes;
    bool enough;
  } cases[] = {
      {0, true},
      {1, free_bytes >= 1},
      {free_bytes / 2, true},
      {free_bytes + (std::uint64_t{1} << 40), false},
      {std::numeric_limits<std::uint64_t>::max(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vx_utils_common::check_free_space(root.path().string(), c.bytes), c.enough) << c.bytes;
  }
}

TEST(FreeSpace, FailuresAreFalseWithTheirMessage) {
  vx_test::temp_root root;
  const fs::path missing = root.path() / "missing";
  ::testing::internal::CaptureStderr();
  // A missing directory makes statfs fail in both forms. A missing file makes the open fail.
  EXPECT_FALSE(vx_utils_common::check_free_space(missing.string(), std::uint64_t{0}));
  EXPECT_FALSE(vx_utils_common::check_free_space(missing.string(), (root.path() / "f").string()));
  EXPECT_FALSE(vx_utils_common::check_free_space(root.path().string(), missing.string()));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Can't call statfs for: " + missing.string() + ": No such file or directory"), std::string::npos)
      << err;
  EXPECT_NE(err.find("Can't open: " + missing.string() + ": No such file or directory"), std::string::npos) << err;
}

TEST(FreeSpace, RoomForAFile) {
  vx_test::temp_root root;
  const fs::path small = root.path() / "small";
  vx_test::write_file(small, std::string(4096, 'x'));
  EXPECT_TRUE(vx_utils_common::check_free_space(root.path().string(), small.string()));
  // A sparse file larger than the disk: its size, not its blocks, counts.
  const fs::path huge = root.path() / "huge";
  vx_test::write_file(huge);
  // Growing the file by 1 TiB beyond the free space makes its size, though not its allocated
  // blocks, too large.
  fs::resize_file(huge, available(root.path()) + (std::uint64_t{1} << 40));
  EXPECT_FALSE(vx_utils_common::check_free_space(root.path().string(), huge.string()));
}

}  // namespace
