// The log file with real files in a temporary directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>

#include "logging/file_destination.h"
#include "tests/logging/logging_test_support.h"

namespace {

namespace fs = std::filesystem;
using logging_test::read_file;
using logging_test::write_file;
using VxDestination::FileLogger;

// Builds the suffix a rotation appends, from local time with no zero padding. Hour 9, minute 5,
// second 2 end the suffix in H9-5-2, not H09-05-02.
std::string rotated_suffix(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return "." + std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_mday) + "H" + std::to_string(local.tm_hour) + "-" + std::to_string(local.tm_min) +
         "-" + std::to_string(local.tm_sec);
}

class LoggingFileDestination : public ::testing::Test {
 protected:
  // max_size_ and max_rotate_ are shared by every FileLogger. They are saved here and restored in
  // TearDown so a test's limits cannot leak.
  void SetUp() override {
    dir_ = root_.path() / "log";
    fs::create_directories(dir_);
    file_ = dir_ / "Velarion.log";
    old_size_ = FileLogger::max_size_.load();
    old_rotate_ = FileLogger::max_rotate_.load();
  }
  void TearDown() override {
    FileLogger::max_size_.store(old_size_);
    FileLogger::max_rotate_.store(old_rotate_);
  }

  // Rotated copies of the log file in the directory.
  std::set<std::string> rotated_names() const {
    // The dots are escaped and the match must cover the whole name, so only exact rotated names
    // count.
    static const std::regex pattern(R"(Velarion\.log\.\d+-\d+-\d+H\d+-\d+-\d+)");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, pattern)) names.insert(name);
    }
    return names;
  }

  vx_test::temp_root root_;
  fs::path dir_;
  fs::path file_;
  std::uint64_t old_size_ = 0;
  std::uint64_t old_rotate_ = 0;
};

// With umask 027 a newly created file gets 0640 (0666 with the group write bit and all other bits
// removed). Texts are appended exactly, with no line ends added or changed.
TEST_F(LoggingFileDestination, AppendsTextsUnchangedToANewFileWithTheCreationMask) {
  const mode_t old_mask = ::umask(027);
  FileLogger logger(file_.string());
  EXPECT_EQ(logger.write_log("one\n"), 0);
  EXPECT_EQ(logger.write_log("two without line end"), 0);
  EXPECT_EQ(logger.write_log("\r\n"), 0);
  ::umask(old_mask);
  EXPECT_EQ(read_file(file_), "one\ntwo without line end\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Rotation happens before the append and only when the existing file is strictly larger than the
// limit. At 100 bytes "next" is appended, giving 104, and no rotation follows.
TEST_F(LoggingFileDestination, RotatesOnlyAFileLargerThanTheLimit) {
  const struct {
    std::size_t existing;
    bool rotates;
  } cases[] = {{99, false}, {100, false}, {101, true}};
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    FileLogger::max_size_.store(100);
    write_file(file_, std::string(c.existing, 'x'));
    FileLogger logger(file_.string());
    ASSERT_EQ(logger.write_log("next"), 0);
    const auto rotated = rotated_names();
    if (c.rotates) {
      ASSERT_EQ(rotated.size(), 1u) << c.existing;
      // The rotated copy keeps the old text, and the new file holds only the latest write.
      EXPECT_EQ(read_file(dir_ / *rotated.begin()), std::string(c.existing, 'x'));
      EXPECT_EQ(read_file(file_), "next");
    } else {
      EXPECT_TRUE(rotated.empty()) << c.existing;
      EXPECT_EQ(read_file(file_), std::string(c.existing, 'x') + "next");
    }
  }
}

TEST_F(LoggingFileDestination, RotatedNameIsTheLocalTimeWithoutLeadingZeros) {
  write_file(file_, "old");
  FileLogger logger(file_.string());
  // The rotated name may use any second from before to after, so each one is accepted.
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(logger.log_rotate(), 0);
  const std::time_t after = std::time(nullptr);
  const auto rotated = rotated_names();
  ASSERT_EQ(rotated.size(), 1u);
  std::set<std::string> possible;
  for (std::time_t t = before; t <= after; ++t) possible.insert("Velarion.log" + rotated_suffix(t));
  EXPECT_EQ(possible.count(*rotated.begin()), 1u) << *rotated.begin();
  // The base file is gone after rotation until the next write creates it.
  EXPECT_FALSE(fs::exists(file_));
}

// With a limit of 0, any non-empty file is rotated at the next write. Trace: "a" creates the file,
// "b" rotates "a" to name T, and "c" rotates "b" to the same T within that second, replacing "a".
TEST_F(LoggingFileDestination, ZeroLimitRotatesEveryNonEmptyFileAndSameSecondReplaces) {
  FileLogger::max_size_.store(0);
  FileLogger logger(file_.string());
  for (int attempt = 0; attempt < 5; ++attempt) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::time_t start = std::time(nullptr);
    ASSERT_EQ(logger.write_log("a"), 0);  // no file yet: nothing to rotate
    EXPECT_TRUE(rotated_names().empty());
    ASSERT_EQ(logger.write_log("b"), 0);
    ASSERT_EQ(logger.write_log("c"), 0);
    // If a second boundary was crossed, the two rotations got different names, so the attempt is
    // repeated, up to five times.
    if (std::time(nullptr) != start) continue;  // crossed a second: names differ, try again
    const auto rotated = rotated_names();
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_EQ(read_file(dir_ / *rotated.begin()), "b");  // "a" was replaced within the same second
    EXPECT_EQ(read_file(file_), "c");
    return;
  }
  GTEST_SKIP() << "every attempt crossed a second";
}

// With max_rotate_ 2, the new rotated file and the newest older one (10 hours) stay. The 40-, 30-
// and 20-hour files go, because order is by modification time and not by name.
TEST_F(LoggingFileDestination, CleanUpKeepsTheNewestRotatedFiles) {
  FileLogger::max_rotate_.store(2);
  const auto now = fs::file_time_type::clock::now();
  const struct {
    const char* name;
    int age_hours;
  } old_files[] = {
      {"Velarion.log.2020-1-1H1-1-1", 40},
      {"Velarion.log.2020-1-2H1-1-1", 30},
      {"VelarionXlog.2020-1-3H1-1-1", 20},  // the dot of the base name matches any character
      {"Velarion.log.2020-1-4H1-1-1", 10},
  };
  for (const auto& f : old_files) {
    write_file(dir_ / f.name, f.name);
    fs::last_write_time(dir_ / f.name, now - std::chrono::hours(f.age_hours));
  }
  // None of these matches the whole rotation pattern, so cleanup leaves them.
  const char* unrelated[] = {"Velarion.log.old", "Other.log.2020-1-1H1-1-1", "Velarion.log.2020-1-1H1-1-1.gz"};
  for (const char* name : unrelated) write_file(dir_ / name, "keep");
  write_file(file_, "current");

  FileLogger logger(file_.string());
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(logger.log_rotate(), 0);
  const std::time_t after = std::time(nullptr);

  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename().string());
  for (const char* name : unrelated) EXPECT_EQ(left.erase(name), 1u) << name;
  EXPECT_EQ(left.erase("Velarion.log.2020-1-4H1-1-1"), 1u);
  ASSERT_EQ(left.size(), 1u);
  std::set<std::string> possible;
  for (std::time_t t = before; t <= after; ++t) possible.insert("Velarion.log" + rotated_suffix(t));
  EXPECT_EQ(possible.count(*left.begin()), 1u) << *left.begin();
}

// A plain file as the parent gives a non-zero result. A missing directory gives 1 and is not
// created.
TEST_F(LoggingFileDestination, UnwritableLocationLosesTheTextAndGoesOn) {
  const fs::path plain = root_.path() / "plain";
  write_file(plain, "not a directory");
  FileLogger under_file((plain / "Velarion.log").string());
  EXPECT_NE(under_file.write_log("lost"), 0);
  FileLogger missing_dir((root_.path() / "missing" / "Velarion.log").string());
  EXPECT_EQ(missing_dir.write_log("lost"), 1);
  EXPECT_FALSE(fs::exists(root_.path() / "missing"));

  // The read-only directory case is skipped for the superuser, who is not bound by permissions.
  if (::geteuid() != 0) {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    FileLogger locked(file_.string());
    EXPECT_EQ(locked.write_log("lost"), 1);
    fs::permissions(dir_, fs::perms::owner_all);
  }
}

// A log file that could not be opened lost every statement without a word;
// then every program said so on hosts that are no installation at all. The
// helper logs from several threads and through a second such file.
TEST_F(LoggingFileDestination, AnUnopenableFileIsReportedOnceWhereAnInstallationExists) {
  // log/ is removed while etc/ exists. This is the row where a warning is expected.
  fs::remove_all(dir_);
  fs::create_directories(root_.path() / "etc");
  write_file(root_.path() / "plain", "a file where the root would be");
  const fs::path link = root_.path() / "link";
  fs::create_directory_symlink(root_.path(), link);
  const fs::path absent = root_.path() / "absent";
  const fs::path outside = root_.path() / "elsewhere" / "tool.log";
  const auto warning = [](const fs::path& file) {
    return "Warning: cannot open the log file " + file.string() +
           ": No such file or directory; its statements are lost (said once per process)\n";
  };
  struct row {
    const char* label;
    fs::path root;
    std::string second_file;  // empty: "missing/other.log" below the root
    std::string expected;
  };
  // The helper also fails on a second file, yet each row expects at most one warning. With no
  // root, only a file elsewhere is reported, and a symbolic-link root is reported by the link path
  // as given.
  const row rows[] = {
      {"a root without log/", root_.path(), "", warning(file_)},
      {"a root through a symbolic link", link, "", warning(link / "log" / "Velarion.log")},
      {"no root at all", absent, "", ""},
      {"a plain file as the root", root_.path() / "plain", "", ""},
      {"no root, a log file elsewhere", absent, outside.string(), warning(outside)},
  };
  const fs::path err = root_.path() / "stderr.txt";
  for (const row& r : rows) {
    // The helper runs through the shell with VELARION_ROOT set. Its output goes to files so
    // standard error can be compared exactly.
    std::string command = "VELARION_ROOT='" + r.root.string() + "' " + VX_LOST_STATEMENTS_PROGRAM;
    if (!r.second_file.empty()) command += " '" + r.second_file + "'";
    command += " > " + (root_.path() / "stdout.txt").string() + " 2> " + err.string();
    // Lost statements do not change the helper's exit status.
    EXPECT_EQ(std::system(command.c_str()), 0) << r.label << ": " << read_file(err);
    EXPECT_EQ(read_file(err), r.expected) << r.label;
  }
  // No row creates log/ or the missing root.
  EXPECT_FALSE(fs::exists(dir_));
  EXPECT_FALSE(fs::exists(absent));
}

// With the limit at 1 byte the next write must rotate. Renaming onto a non-empty directory fails,
// so every name from one second before to five after is occupied.
TEST_F(LoggingFileDestination, FailedRotationLosesTheTextAndKeepsTheFile) {
  FileLogger::max_size_.store(1);
  write_file(file_, "full file");
  // Rotated names of the next seconds are taken by non-empty directories.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now - 1; t <= now + 5; ++t) {
    fs::create_directories(dir_ / ("Velarion.log" + rotated_suffix(t)) / "occupied");
  }
  FileLogger logger(file_.string());
  const int result = logger.write_log("lost");
  // If more than five seconds passed, a free name may have been used, so the result proves
  // nothing.
  if (std::time(nullptr) > now + 5) GTEST_SKIP() << "the test was too slow to hold the rotated names";
  EXPECT_NE(result, 0);
  EXPECT_EQ(read_file(file_), "full file");
}

// After a rename or a removal, the next write creates the file again instead of following the
// moved file.
TEST_F(LoggingFileDestination, FileRemovedOrRenamedByOthersIsCreatedAgain) {
  FileLogger logger(file_.string());
  ASSERT_EQ(logger.write_log("first\n"), 0);
  fs::rename(file_, dir_ / "moved.log");
  ASSERT_EQ(logger.write_log("second\n"), 0);
  EXPECT_EQ(read_file(file_), "second\n");
  EXPECT_EQ(read_file(dir_ / "moved.log"), "first\n");

  fs::remove(file_);
  ASSERT_EQ(logger.write_log("third\n"), 0);
  EXPECT_EQ(read_file(file_), "third\n");

  // Another writer of the same file (another process, say) is appended to, not overwritten.
  FileLogger other(file_.string());
  ASSERT_EQ(other.write_log("other\n"), 0);
  ASSERT_EQ(logger.write_log("fourth\n"), 0);
  EXPECT_EQ(read_file(file_), "third\nother\nfourth\n");
}

// Permissions are checked at each write: a read-only file refuses the next text with 1 and keeps
// its content.
TEST_F(LoggingFileDestination, ChangedPermissionsTakeEffectAtTheNextText) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  FileLogger logger(file_.string());
  ASSERT_EQ(logger.write_log("writable\n"), 0);
  fs::permissions(file_, fs::perms::owner_read);
  EXPECT_EQ(logger.write_log("refused\n"), 1);
  // Write permission is restored for the read and for cleanup.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file(file_), "writable\n");
}

// Megabytes are multiplied by 1048576, so 5 gives 5242880. The all-ones value stays all-ones
// instead of wrapping.
TEST_F(LoggingFileDestination, SizeLimitFromMegabytes) {
  FileLogger::set_max_size(5);
  EXPECT_EQ(FileLogger::max_size_.load(), 5u * 1048576u);
  FileLogger::set_max_size(~0ull);
  EXPECT_EQ(FileLogger::max_size_.load(), ~0ull);
  FileLogger::set_max_rotate(3);
  EXPECT_EQ(FileLogger::max_rotate_.load(), 3u);
}

// The mask is a regular expression, and results are ordered oldest first. f2, two hours old, comes
// first and f0 last. The directory f9 is left out.
TEST_F(LoggingFileDestination, FilesByMaskAreOrderedByModificationTime) {
  const auto now = fs::file_time_type::clock::now();
  for (int n = 0; n < 3; ++n) {
    const fs::path path = dir_ / ("f" + std::to_string(n));
    write_file(path, "x");
    fs::last_write_time(path, now - std::chrono::hours(n));
  }
  fs::create_directory(dir_ / "f9");  // not a regular file
  std::error_code error;
  const auto files = FileLogger::get_files_by_mask(dir_.string(), "f[0-9]", error);
  EXPECT_FALSE(error);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].filename(), "f2");
  EXPECT_EQ(files[2].filename(), "f0");
  // A missing directory gives an empty list.
  EXPECT_TRUE(FileLogger::get_files_by_mask((root_.path() / "none").string(), "f.*", error).empty());
  // An invalid pattern gives an empty list and sets the error.
  EXPECT_TRUE(FileLogger::get_files_by_mask(dir_.string(), "f(", error).empty());
  EXPECT_TRUE(error);
}

}  // namespace
