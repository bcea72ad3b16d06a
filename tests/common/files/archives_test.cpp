/*
 * Tests the two archive builders, make_tar_archive_from_files and make_isoimage_from_files, by
 * building trees under a logged temporary root and passing an archive_file_map from each directory
 * to its files. Each test then checks the return code, the commands recorded in the debug log, and
 * the archive's contents as listed by running tar or isoinfo. The hostile-name tests feed names
 * full of shell and pattern characters and require that they arrive exactly and that no file
 * appears at the marker path set up before each test. Failures, from a failing tar or a missing
 * tool, return 12 and log the command and its output.
 */
#include "common/files/archives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/process/command_execution.h"
#include "common/process/shell_quote.h"
#include "config/quoting.h"
#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;
using vx_utils_common::archive_file_map;
using vx_test::sorted_lines;

// A name as tar -t prints it.
std::string tar_listed(const std::string& name) {
  // tar -t escapes a backslash, line feed and tab in member names, so the expected list must too;
  // a name holding a tab becomes a backslash followed by the letter t.
  std::string listed;
  for (const char c : name) {
    if (c == '\\') listed += "\\\\";
    else if (c == '\n') listed += "\\n";
    else if (c == '\t') listed += "\\t";
    else listed += c;
  }
  return listed;
}

// The standard output of `command` (its messages on standard error are left out).
std::string run(const std::string& command) {
  // The braces group the command so the 2>/dev/null applies to all of it; a nonzero status fails
  // the expectation, but the output is returned anyway.
  std::string output;
  EXPECT_EQ(vx_utils_common::execute_command("{ " + command + " 2>/dev/null; }", output), 0) << command << "\n"
                                                                                            << output;
  return output;
}

class Archives : public ::testing::Test {
 protected:
  // The hostile-name tests check afterwards that nothing was created at this path.
  void SetUp() override {
    marker_ = root_.path() / "INJECTED";
    vx_test::set_injection_marker(marker_);
  }

  // A directory named `name` under the root, holding `files` (each with its
  // own name as content); the map entry that takes them all.
  std::pair<std::string, std::vector<std::string>> make_tree(const std::string& name,
                                                             const std::vector<std::string>& files) {
    // The pair's key is the directory and its value the full path of each file; parent directories
    // are made for nested names such as "a/b.txt", and each file's content is its relative name so
    // extraction can be compared.
    const fs::path dir = root_.path() / name;
    std::pair<std::string, std::vector<std::string>> entry{dir.string(), {}};
    for (const std::string& file : files) {
      fs::create_directories((dir / file).parent_path());
      vx_test::write_file(dir / file, file);
      entry.second.push_back((dir / file).string());
    }
    return entry;
  }

  // Debug level is needed because the version probe and the command lines are logged at Debug.
  vx_test::logged_root root_{VxLogLvl::Debug};
  fs::path marker_;
};

TEST_F(Archives, TarOfOrdinaryNamesRunsTheCommandAsWritten) {
  archive_file_map files;
  files.insert(make_tree("src", {"a/b.txt", "c"}));
  files.insert(make_tree("other.d", {"e"}));
  const std::string src = (root_.path() / "src").string();
  const std::string other = (root_.path() / "other.d").string();
  // Not const: the function rewrites the name it was given.
  std::string archive = (root_.path() / "x.tar").string();

  ASSERT_EQ(vx_utils_common::make_tar_archive_from_files(files, archive), 0) << root_.log_text();
  // The archive name comes back with ".gz" appended.
  EXPECT_EQ(archive, (root_.path() / "x.tar.gz").string());
  // Keys in order ("other.d" before "src"); a "." in a directory matches only itself.
  const std::string command = "/bin/tar --transform='s|^" + other.substr(1, other.size() - 3) + "\\.d||' " +
                              "--transform='s|^" + src.substr(1) + "||' -czf " + archive + " " + other + "/e " + src +
                              "/a/b.txt " + src + "/c ";
  // In the expected command each --transform pattern is the directory without its leading slash,
  // because tar stores members without it; so "/…/src/a/b.txt" is listed as "/a/b.txt".
  const std::string log = root_.log_text();
  // The tar version is probed and logged before the archive command runs.
  EXPECT_NE(log.find("Debug: make_tar_archive_from_files: Running command: '/bin/tar --version'"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Debug: 'tar' version tar (GNU tar)"), std::string::npos) << log;
  EXPECT_NE(log.find("Debug: make_tar_archive_from_files: Running command: " + velarion::as_quoted_single(command)),
            std::string::npos)
      << log;
  // The listing keeps the slash that follows the stripped directory prefix.
  EXPECT_EQ(sorted_lines(run("tar -tzf " + archive)), (std::vector<std::string>{"/a/b.txt", "/c", "/e"}));
}

// Regression: the file list and the --transform directories reached the shell unquoted and unescaped.
TEST_F(Archives, TarHoldsExactlyTheHostileFilesAskedFor) {
  const std::vector<std::string> names = vx_test::hostile_names();
  archive_file_map files;
  // The directory name mixes a pipe, a quote, brackets and pattern characters, stressing both
  // shell quoting and the --transform expression.
  const std::string hostile_dir = "dir |it's [x].*$^&\\ ,#";
  files.insert(make_tree(hostile_dir, names));
  // Its one file must still list as "/sub/f".
  files.insert(make_tree("-plain", {"sub/f"}));
  // A blank and a quote in the archive name test quoting of the output path as well.
  std::string archive = (root_.path() / "out put's.tar").string();

  ASSERT_EQ(vx_utils_common::make_tar_archive_from_files(files, archive), 0) << root_.log_text();
  EXPECT_FALSE(fs::exists(marker_)) << "a name ran a command";
  std::vector<std::string> expected = {"/sub/f"};
  // The hostile names are escaped as tar -t shows them before sorting.
  for (const std::string& name : names) expected.push_back("/" + tar_listed(name));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_lines(run("tar -tzf " + velarion_common::shell_quote(archive))), expected);

  // The content arrived too: extract one file and compare.
  const fs::path out = root_.path() / "extracted";
  fs::create_directory(out);
  run("tar -xzf " + velarion_common::shell_quote(archive) + " -C " + velarion_common::shell_quote(out.string()));
  for (const std::string& name : names) {
    // Each extracted file must hold its own name, as make_tree wrote it.
    EXPECT_EQ(vx_test::logged_root::read(out / name), name) << name;
  }
}

TEST_F(Archives, TarFailureIsTwelveWithTheCommandAndItsOutput) {
  // The listed file was never created, so tar fails.
  archive_file_map files{{(root_.path() / "src").string(), {(root_.path() / "src" / "missing").string()}}};
  std::string archive = (root_.path() / "x.tar").string();
  EXPECT_EQ(vx_utils_common::make_tar_archive_from_files(files, archive), 12);
  const std::string log = root_.log_text();
  EXPECT_TRUE(vx_test::logged_from(log, "Error", "vx_utils_common::make_tar_archive_from_files",
                                   ": Following command produced an error: '/bin/tar "))
      << log;
  EXPECT_NE(log.find("Error: command output: /bin/tar: "), std::string::npos) << log;
}

TEST_F(Archives, IsoImageOfOrdinaryNamesRunsTheCommandAsWritten) {
  archive_file_map files;
  files.insert(make_tree("data", {"a/b", "c"}));
  const std::string data = (root_.path() / "data").string();
  const std::string image = (root_.path() / "image.iso").string();

  ASSERT_EQ(vx_utils_common::make_isoimage_from_files(files, image, 1234, 5678), 0) << root_.log_text();
  // Each graft point maps "/relative" to the file's full path, with the owner options present and
  // the image path single-quoted.
  const std::string command = "genisoimage -graft-points -R -J -uid 1234 -gid 5678 -o '" + image + "' /a/b=" + data +
                              "/a/b /c=" + data + "/c";
  const std::string log = root_.log_text();
  EXPECT_NE(log.find("Debug: make_isoimage_from_files: Running command: 'genisoimage -version'"), std::string::npos);
  EXPECT_NE(log.find("Debug: 'genisoimage' version genisoimage"), std::string::npos) << log;
  EXPECT_NE(log.find("Debug: make_isoimage_from_files: Running command: " + velarion::as_quoted_single(command)),
            std::string::npos)
      << log;
  // In the owner check below, octal 2322 is 2·512+3·64+2·8+2 = 1234 and octal 13056 is
  // 4096+3·512+5·8+6 = 5678.
  EXPECT_EQ(sorted_lines(run("isoinfo -R -f -i " + image)), (std::vector<std::string>{"/a", "/a/b", "/c"}));
  // isoinfo shows the owner in octal.
  EXPECT_NE(run("isoinfo -R -l -i " + image).find(" 2322 13056 "), std::string::npos) << "owner 1234/5678";

  // All-ones ids leave the options out.
  fs::remove(image);
  ASSERT_EQ(vx_utils_common::make_isoimage_from_files(files, image, static_cast<uid_t>(-1), static_cast<gid_t>(-1)),
            0);
  // This second command has no -uid or -gid options.
  EXPECT_NE(root_.log_text().find(velarion::as_quoted_single("genisoimage -graft-points -R -J -o '" + image +
                                                             "' /a/b=" + data + "/a/b /c=" + data + "/c")),
            std::string::npos);
}

// Regression: graft points reached the shell unquoted, and "=" or "\" in a name split them wrongly.
TEST_F(Archives, IsoImageHoldsExactlyTheHostileFilesAskedFor) {
  const std::vector<std::string> names = vx_test::hostile_names();
  archive_file_map files;
  // "=" and "\" are the characters that graft-point syntax treats specially.
  files.insert(make_tree("dir |it's =\\ x", names));
  // A trailing "/" on the directory leaves graft points that would begin with "-".
  auto dashed = make_tree("dashed", {"-o", "-graft-points"});
  // Only the key gets the slash; the file paths in the pair were built without it.
  dashed.first += "/";
  files.insert(dashed);
  const std::string image = (root_.path() / "im'age.iso").string();

  ASSERT_EQ(vx_utils_common::make_isoimage_from_files(files, image, 0, 0), 0) << root_.log_text();
  EXPECT_FALSE(fs::exists(marker_)) << "a name ran a command";
  // isoinfo prints names as they are, so a line feed in a name splits its line.
  std::string expected = "/-graft-points\n/-o\n";
  for (const std::string& name : names) expected += "/" + name + "\n";
  EXPECT_EQ(sorted_lines(run("isoinfo -R -f -i " + velarion_common::shell_quote(image))), sorted_lines(expected));
}

TEST_F(Archives, MissingToolIsTwelveWithItsMessage) {
  // An unset PATH is saved as empty.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", root_.path().c_str(), 1);
  archive_file_map files;
  files.insert(make_tree("data", {"f"}));
  // With PATH set to the root, which holds no genisoimage, the tool is not found; PATH is restored
  // before any check runs.
  const int result = vx_utils_common::make_isoimage_from_files(files, (root_.path() / "i.iso").string(), 0, 0);
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(result, 12);
  const std::string log = root_.log_text();
  EXPECT_TRUE(vx_test::logged_from(log, "Error", "vx_utils_common::make_isoimage_from_files",
                                   ": Utility 'genisoimage' is not installed on current machine. Unable to create "
                                   "ISO image"))
      << log;
  EXPECT_NE(log.find("Error: Command output: "), std::string::npos) << log;
  // A failed run leaves no image behind.
  EXPECT_FALSE(fs::exists(root_.path() / "i.iso"));
}

}  // namespace
