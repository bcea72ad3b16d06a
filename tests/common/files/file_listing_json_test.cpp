/*
 * Tests convert_file_listing_to_json, which turns tar long-listing lines into a JSON document with
 * a "Files" array. It also tests parse_file_listing_json, which reads that document back as one
 * text line per entry. One test feeds real verbose tar output through both. A table covers blanks,
 * device entries, tool messages and malformed lines, and further tests cover I/O failures, the
 * nesting-depth limit and byte-exact names. Each read-back line is the six fields joined by single
 * blanks, with a blank at the end.
 */
#include "common/files/file_listing_json.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/json_parser.hpp>

#include "common/process/command_execution.h"
#include "common/process/shell_quote.h"
#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;
using velarion_common::convert_file_listing_to_json;
using velarion_common::parse_file_listing_json;

// getline drops each '\n' and still keeps a last line that has none. Empty text gives an empty
// vector.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields that a listing line ends up with: the line read back from JSON.
std::string fields_of(const std::string& file_path_suffix, const std::vector<std::string>& back) {
  for (const std::string& line : back) {
    if (line.find(file_path_suffix + " ") != std::string::npos) return line;
  }
  return "<none ends with " + file_path_suffix + ">";
}

class FileListingJson : public ::testing::Test {
 protected:
  vx_test::logged_root root_;
  // This initialiser uses root_, which works only because root_ is declared above json_ and so is
  // constructed first.
  fs::path json_ = root_.path() / "listing.json";
};

TEST_F(FileListingJson, RealTarListingToJsonAndBack) {
  const fs::path dir = root_.path() / "d";
  fs::create_directories(dir);
  vx_test::write_file(dir / "a  b", "four");
  fs::permissions(dir / "a  b", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
  fs::create_symlink("some target", dir / "ln");
  // A device entry can only be made as root. It is used to check that a device's major,minor size
  // comes back as 0.
  const bool device = ::geteuid() == 0 && ::mknod((dir / "null").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  if (!device) std::cout << "[ NOTE ] not root: no device entry in the archive\n";

  // Verbose creation by /bin/tar prints the long listing and the tool's own messages.
  std::string output;
  const fs::path archive = root_.path() / "x.tgz";
  // Both paths are shell-quoted because the file name holds two blanks. The doubled v makes tar
  // print the long listing.
  ASSERT_EQ(vx_utils_common::execute_command("/bin/tar -cvvzf " + velarion_common::shell_quote(archive.string()) + " " +
                                                 velarion_common::shell_quote(dir.string()),
                                             output),
            0)
      << output;
  const std::vector<std::string> lines = split_lines(output);
  // tar's own message must be in the output, so the converter is known to have met a line that is
  // not a listing.
  ASSERT_NE(output.find("/bin/tar: Removing leading"), std::string::npos) << output;

  ASSERT_EQ(convert_file_listing_to_json(lines, json_.string()), 0) << root_.log_text();
  boost::property_tree::ptree document;
  boost::property_tree::read_json(json_.string(), document);
  // Tool messages are skipped, so there is one entry each for the directory, the file, the link
  // and, as root, the device.
  EXPECT_EQ(document.get_child("Files").size(), device ? 4u : 3u) << "one entry per listing line, messages left out";
  for (const auto& entry : document.get_child("Files")) {
    std::vector<std::string> keys;
    for (const auto& member : entry.second) keys.push_back(member.first);
    // Every entry has exactly these six keys, in this order.
    EXPECT_EQ(keys, (std::vector<std::string>{"permissions", "owner", "size", "date", "time", "filename"}));
  }

  // The vector starts with "kept" to show that parsing appends to it and does not clear it, which
  // is why the later loop starts at index 1.
  std::vector<std::string> back = {"kept"};
  ASSERT_EQ(parse_file_listing_json(json_.string(), back), 0);
  ASSERT_EQ(back.front(), "kept");
  // Verbose creation shows the names as given.
  const std::string named = dir.string();
  // tar prints the owner as user name and group name, taken here from the effective ids.
  const std::string owner = std::string(::getpwuid(::geteuid())->pw_name) + "/" + ::getgrgid(::getegid())->gr_name;
  EXPECT_EQ(fields_of("a b", back).rfind("-rw-r--r-- " + owner + " ", 0), 0u) << fields_of("a b", back);
  EXPECT_NE(fields_of("a b", back).find(" 4 "), std::string::npos) << fields_of("a b", back);
  // The file was made as "a  b", and runs of blanks collapse to one, so it is looked up as "a b".
  EXPECT_NE(fields_of("a b", back).find(" " + named + "/a b "), std::string::npos) << "runs of blanks become one";
  // For a symlink, " -> some target" stays part of the file name field.
  EXPECT_NE(fields_of("ln -> some target", back).find(" " + named + "/ln -> some target "), std::string::npos);
  if (device) {
    EXPECT_EQ(fields_of("null", back).rfind("crw-r--r-- " + owner + " 0 ", 0), 0u) << fields_of("null", back);
  }
  // Every line read back ends with one blank.
  for (std::size_t i = 1; i < back.size(); ++i) EXPECT_EQ(back[i].back(), ' ') << back[i];
}

// The table shows these rules. Leading and trailing blanks are dropped, runs of blanks collapse,
// and a tab is kept. Device sizes such as "8,0" become 0. Tool messages, empty lines and all-blank
// lines are skipped, and empty input succeeds with no entries. A line with only five fields, or
// the line "tar: short message", makes the whole conversion fail with result 1.
TEST_F(FileListingJson, LinesToJsonTable) {
  const struct {
    std::vector<std::string> lines;
    int result;
    std::vector<std::string> back;
  } cases[] = {
      {{"-rw-r--r-- u/g 12 2024-01-31 12:00 f"}, 0, {"-rw-r--r-- u/g 12 2024-01-31 12:00 f "}},
      {{"  -rw-r--r--\tu/g   12 2024-01-31 12:00   two  blanks  "},
       0,
       {"-rw-r--r--\tu/g 12 2024-01-31 12:00 two blanks "}},
      {{"brw-rw---- root/disk 8,0 2024-01-31 12:00 dev/sda"}, 0, {"brw-rw---- root/disk 0 2024-01-31 12:00 dev/sda "}},
      {{"crw-rw-rw- root/root 1,3 2024-01-31 12:00 dev/null"}, 0, {"crw-rw-rw- root/root 0 2024-01-31 12:00 dev/null "}},
      {{"/bin/tar: Removing leading `/' from member names", "", "   ", "-rw-r--r-- u/g 1 d t f"},
       0,
       {"-rw-r--r-- u/g 1 d t f "}},
      {{}, 0, {}},
      {{"-rw-r--r-- u/g 12 2024-01-31 12:00"}, 1, {}},
      {{"-rw-r--r-- u/g 1 d t f", "tar: short message"}, 1, {}},
  };
  for (const auto& c : cases) {
    // The JSON file is removed first, so the failure branch can check that this case wrote
    // nothing.
    fs::remove(json_);
    EXPECT_EQ(convert_file_listing_to_json(c.lines, json_.string()), c.result) << c.lines.size();
    if (c.result != 0) {
      EXPECT_FALSE(fs::exists(json_)) << "nothing is written on failure";
      EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "velarion_common::convert_file_listing_to_json",
                                       ": Can't convert to json: number of keys not equals to number of values"));
      continue;
    }
    std::vector<std::string> back;
    EXPECT_EQ(parse_file_listing_json(json_.string(), back), 0);
    EXPECT_EQ(back, c.back);
  }
}

TEST_F(FileListingJson, FailuresOfReadingAndWriting) {
  // The parent directory does not exist, so writing fails and returns 1 with a "Json parser error"
  // message.
  EXPECT_EQ(convert_file_listing_to_json({"-rw-r--r-- u/g 1 d t f"}, (root_.path() / "no" / "dir.json").string()), 1);
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "velarion_common::convert_file_listing_to_json",
                                   ": Json parser error: "))
      << root_.log_text();

  // A missing file and cut-off JSON both give the parser-exception message. Valid JSON with no
  // "Files" key gives the general exception message. In every case the result is 1 and the vector
  // stays empty.
  const struct {
    const char* content;  // nullptr: no file
    const char* message;
  } cases[] = {
      {nullptr, ": Json parser exception occurred: "},
      {"{\"Files\": [", ": Json parser exception occurred: "},
      {"{\"Other\": []}", ": Exception occurred: "},
  };
  for (const auto& c : cases) {
    fs::remove(json_);
    if (c.content != nullptr) vx_test::write_file(json_, c.content);
    std::vector<std::string> back;
    const std::size_t before = root_.log_text().size();
    EXPECT_EQ(parse_file_listing_json(json_.string(), back), 1) << (c.content ? c.content : "no file");
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(vx_test::logged_from(root_.log_text().substr(before), "Error",
                                     "velarion_common::parse_file_listing_json", c.message))
        << root_.log_text();
  }
}

// 80,000 "[" (80 KB) made the recursive reader exhaust the stack (signal 11).
TEST_F(FileListingJson, NestingBeyondTheLimitIsAParseError) {
  // The refusal texts name 64 levels, so they match only while file_listing_max_nesting is 64. The
  // cases just above and at the limit are built from the constant itself.
  const std::size_t limit = velarion_common::file_listing_max_nesting;
  const struct {
    std::string content;
    const char* refusal;  // nullptr: accepted by the depth check
  } cases[] = {
      {std::string(80000, '['), "(1): nesting deeper than 64 levels"},
      {"{\"Files\": [],\n\"x\": " + std::string(80000, '{'), "(2): nesting deeper than 64 levels"},
      {std::string(limit + 1, '['), "(1): nesting deeper than 64 levels"},
      // Exactly the limit reaches the reader, which finds no "Files".
      {std::string(limit, '[') + std::string(limit, ']'), nullptr},
  };
  for (const auto& c : cases) {
    vx_test::write_file(json_, c.content);
    std::vector<std::string> back;
    const std::size_t before = root_.log_text().size();
    EXPECT_EQ(parse_file_listing_json(json_.string(), back), 1) << c.content.size();
    EXPECT_TRUE(back.empty());
    const std::string logged = root_.log_text().substr(before);
    // Input refused by the depth check logs the file path followed by the refusal text. Input at
    // the limit still fails later, without any nesting message.
    if (c.refusal != nullptr) {
      EXPECT_TRUE(vx_test::logged_from(logged, "Error", "velarion_common::parse_file_listing_json",
                                       ": Json parser exception occurred: " + json_.string() + c.refusal))
          << logged;
    } else {
      EXPECT_EQ(logged.find("nesting deeper"), std::string::npos) << logged;
    }
  }

  // Brackets inside texts are not nesting.
  const std::string name = "[[{" + std::string(200, '[') + "\\\"" + std::string(200, '{');
  ASSERT_EQ(convert_file_listing_to_json({"-rw-r--r-- u/g 1 d t " + name}, json_.string()), 0);
  std::vector<std::string> back;
  ASSERT_EQ(parse_file_listing_json(json_.string(), back), 0) << root_.log_text();
  EXPECT_EQ(back, (std::vector<std::string>{"-rw-r--r-- u/g 1 d t " + name + " "}));
}

TEST_F(FileListingJson, NamesKeepTheirBytes) {
  // UTF-8 bytes, double quotes, a backslash and a slash all survive the round trip unchanged.
  const std::string name = "caf\xc3\xa9 \"q\" back\\slash /x";
  ASSERT_EQ(convert_file_listing_to_json({"-rw-r--r-- u/g 1 d t " + name}, json_.string()), 0);
  std::vector<std::string> back;
  ASSERT_EQ(parse_file_listing_json(json_.string(), back), 0);
  EXPECT_EQ(back, (std::vector<std::string>{"-rw-r--r-- u/g 1 d t " + name + " "}));
}

}  // namespace
