/*
 * Tests save_directory_files_info, which walks a directory and writes one JSON object per line for
 * each existing entry: permissions, owner as uid/gid, size, modification time as text, path with
 * the given prefix cut off, device label and a numeric type. The fixture builds a tree holding a
 * regular file, a subdirectory with an awkward name, good, dangling and looping symlinks, and a
 * fifo, each with fixed modes and times so every field can be predicted. Other tests cover how the
 * prefix is cut, a block device, an unreadable subtree run without privileges, and the codes 19
 * and 20 when the walk or the stream fails.
 */
#include "common/files/directory_files_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;
using vx_test::sorted_lines;

// Sets both access and modification time; an ASSERT inside this void helper ends only the helper,
// not the calling test.
void set_mtime(const fs::path& path, time_t seconds) {
  const struct utimbuf times {seconds, seconds};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

// A stream buffer that takes nothing, like a full disk.
struct full_device : std::streambuf {
  // Every write overflows into eof, so the ostream using this buffer sets badbit on its first
  // output.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

class DirectoryFilesInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = root_.path() / "tree";
    fs::create_directories(tree_ / "dir");
    vx_test::write_file(tree_ / "file", "12345");
    // Modes are set explicitly so the umask cannot change the permission strings expected.
    ASSERT_EQ(::chmod((tree_ / "file").c_str(), 0640), 0);
    // Only root may give the file away; others see their own ids.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown((tree_ / "file").c_str(), 1234, 5678), 0);
    }
    // A quote, a blank and a line feed in the name test JSON escaping of file_path.
    vx_test::write_file(tree_ / "dir" / "x \"y\"\n", "");
    ASSERT_EQ(::chmod((tree_ / "dir").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((tree_ / "dir" / "x \"y\"\n").c_str(), 0604), 0);
    fs::create_symlink(tree_ / "file", tree_ / "link_to_file");
    fs::create_symlink(tree_ / "nowhere", tree_ / "dangling");
    // A relative link named "loop" that points at itself, so it exists but cannot be resolved.
    fs::create_symlink("loop", tree_ / "loop");
    ASSERT_EQ(::mkfifo((tree_ / "fifo").c_str(), 0600), 0);
    // 86400·365 seconds reaches 1971-01-01, and 3723 seconds is 1 h 2 min 3 s, giving "1971-01-01
    // 01:02:03" in the output.
    set_mtime(tree_ / "file", 86400 * 365 + 3723);
    set_mtime(tree_ / "dir" / "x \"y\"\n", 0);
    set_mtime(tree_ / "fifo", 1700000000);
    set_mtime(tree_ / "dir", 2000000000);
  }

  vx_test::logged_root root_;
  fs::path tree_;
};

TEST_F(DirectoryFilesInfo, OneLinePerExistingEntryWithItsFields) {
  std::ostringstream out;
  // The prefix is the tree itself, so each path starts with "/".
  ASSERT_EQ(vx_utils_common::save_directory_files_info(tree_.string(), "dev-7", tree_.string(), out), 0);
  const std::string me = std::to_string(::getuid()) + "/" + std::to_string(::getgid());
  const std::string file_owner = ::geteuid() == 0 ? "1234/5678" : me;
  // link_to_file carries its target's fields under its own path, the dangling link is absent, and
  // the lines are sorted because the walk order is not fixed.
  std::vector<std::string> expected = {
      R"({"permissions":"-rw-r-----","owner":")" + file_owner + R"(","size":"5","updated_at":"1971-01-01 01:02:03",)"
      R"("file_path":"/file","device":"dev-7","type":"2"})",
      R"({"permissions":"-rw-r-----","owner":")" + file_owner + R"(","size":"5","updated_at":"1971-01-01 01:02:03",)"
      R"("file_path":"/link_to_file","device":"dev-7","type":"2"})",
      R"({"permissions":"drwxr-xr-x","owner":")" + me + R"(","size":"0","updated_at":"2033-05-18 03:33:20",)"
      R"("file_path":"/dir","device":"dev-7","type":"3"})",
      R"({"permissions":"-rw----r--","owner":")" + me + R"(","size":"0","updated_at":"1970-01-01 00:00:00",)"
      R"("file_path":"/dir/x \"y\"\n","device":"dev-7","type":"2"})",
      R"({"permissions":"-rw-------","owner":")" + me + R"(","size":"0","updated_at":"2023-11-14 22:13:20",)"
      R"("file_path":"/fifo","device":"dev-7","type":"7"})",
      // A link loop exists but cannot be examined; the walk goes on.
      R"({"permissions":"","owner":"","size":"0","updated_at":"","file_path":"/loop","device":"dev-7","type":"0"})",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_lines(out.str()), expected);
  EXPECT_EQ(out.str().back(), '\n');
  // The loop entry is written without logging anything.
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(DirectoryFilesInfo, PrefixIsCutByItsLength) {
  // The prefix is removed by length, not compared: a same-length run of '?' still gives "/file", a
  // trailing slash gives "file", an empty prefix leaves the full path, and a prefix longer than
  // the path leaves "".
  const struct {
    std::string prefix;
    const char* file_path;
  } cases[] = {
      {"", nullptr},
      {std::string(tree_.string().size(), '?'), "/file"},
      {tree_.string() + "/", "file"},
      {std::string(4096, 'x'), ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    ASSERT_EQ(vx_utils_common::save_directory_files_info(tree_.string(), "", c.prefix, out), 0);
    bool found = false;
    for (const std::string& line : sorted_lines(out.str())) {
      const boost::json::object entry = boost::json::parse(line).as_object();
      // The regular file is picked by its size 5, skipping the link that reports the same size.
      if (entry.at("size") != "5" || entry.at("file_path").as_string().ends_with("link_to_file")) continue;
      EXPECT_EQ(entry.at("file_path"), c.file_path != nullptr ? c.file_path : (tree_ / "file").c_str()) << c.prefix;
      found = true;
    }
    EXPECT_TRUE(found) << c.prefix;
  }
}

TEST_F(DirectoryFilesInfo, BlockDeviceHasItsTypeAndNoSize) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a block device node";
  ASSERT_EQ(::mknod((tree_ / "dir" / "blockdev").c_str(), S_IFBLK | 0600, makedev(7, 0)), 0);
  std::ostringstream out;
  ASSERT_EQ(vx_utils_common::save_directory_files_info((tree_ / "dir").string(), "d", tree_.string(), out), 0);
  // A block device is reported with size "0".
  EXPECT_NE(out.str().find(R"("size":"0",)"), std::string::npos);
  EXPECT_NE(out.str().find(R"("file_path":"/dir/blockdev","device":"d","type":"5"})"), std::string::npos) << out.str();
}

TEST_F(DirectoryFilesInfo, PermissionDeniedSubtreeIsSkipped) {
  fs::create_directories(tree_ / "denied" / "hidden");
  vx_test::write_file(tree_ / "denied" / "secret");
  // Unreadable for "nobody" (the child of root) and for its owner (the child of anyone else).
  ASSERT_EQ(::chmod((tree_ / "denied").c_str(), 0300), 0);
  // Opened so the unprivileged child can reach the tree; only "denied" stays unreadable.
  for (const fs::path& p : {root_.path(), tree_, tree_ / "dir"}) ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
  std::string out;
  // The child writes its lines to fd and returns the code; 99 marks a short write.
  const int result = vx_test::run_unprivileged(
      [&](int fd) {
        std::ostringstream lines;
        const int code = vx_utils_common::save_directory_files_info(tree_.string(), "", tree_.string(), lines);
        const std::string text = lines.str();
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 99;
        return code;
      },
      out);
  ::chmod((tree_ / "denied").c_str(), 0700);
  // Skipping the denied subtree is not a failure.
  EXPECT_EQ(result, 0);
  EXPECT_NE(out.find(R"("file_path":"/denied",)"), std::string::npos) << "the directory itself is listed";
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;
  EXPECT_EQ(out.find("hidden"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("file_path":"/file",)"), std::string::npos) << "the walk went on";
}

TEST_F(DirectoryFilesInfo, FirstFailureStopsTheWalkWithItsCode) {
  const fs::path missing = root_.path() / "missing";
  std::ostringstream out;
  // A missing start directory returns 19, writes nothing and logs the filesystem error.
  EXPECT_EQ(vx_utils_common::save_directory_files_info(missing.string(), "", "", out), 19);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "vx_utils_common::save_directory_files_info",
                                   ": Error processing " + missing.string() + ", boost::filesystem: "))
      << root_.log_text();

  // Regression: a stream that could not be written used to end in 0, the record lost.
  full_device full;
  // Without exceptions the failed stream returns 20; with badbit exceptions the throw is caught,
  // logged with ", std::exception: " and also returns 20.
  std::ostream broken(&full);
  EXPECT_EQ(vx_utils_common::save_directory_files_info(tree_.string(), "", "", broken), 20);
  std::ostream throwing(&full);
  throwing.exceptions(std::ios::badbit);
  EXPECT_EQ(vx_utils_common::save_directory_files_info(tree_.string(), "", "", throwing), 20);
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "vx_utils_common::save_directory_files_info",
                                   ": Error processing " + tree_.string() + "/"))
      << root_.log_text();
  EXPECT_NE(root_.log_text().find(", std::exception: "), std::string::npos) << root_.log_text();
}

}  // namespace
