/*
 * Tests ConfigFile loading, saving and editing through files in a per-test temporary directory:
 * text is written, loaded by the path constructor or loadConfig, then compared with what save
 * writes and what lookups return. A parameterised suite traces line parsing: comments are trimmed
 * at both ends, a name is split from its value at the first run of blanks or tabs while inner runs
 * in the value stay, blank lines are dropped, CRLF becomes LF, and a repeated name keeps its first
 * position with its last value. Further tests cover the exceptions for missing files and names,
 * entity order under edits, comment matching, copies, clear and stream output.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/config/config_test_support.h"
#include "tests/support/temp_root.h"

namespace {

using config_test::read_file;
using config_test::write_file;
using vx_config::ConfigFile;

class ConfigFileTest : public ::testing::Test {
 protected:
  // Every file a test touches lives under the fixture's temporary root, so tests never see each
  // other's files.
  std::string path(const std::string& name) const { return (root_.path() / name).string(); }

  // Loads `text` from a file and returns what saving it writes.
  std::string round_trip(const std::string& text) {
    write_file(path("in.conf"), text);
    ConfigFile file(path("in.conf"));
    EXPECT_TRUE(file.save(path("out.conf")));
    return read_file(path("out.conf"));
  }

  vx_test::temp_root root_;
};

// One parse case: label names it, input is the file text, saved is the exact text save must write
// back, and variables lists the name/value pairs a lookup must find after loading.
struct ReadCase {
  const char* label;
  const char* input;
  const char* saved;
  std::vector<std::pair<std::string, std::string>> variables;
};

// Names the case in test listings.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.label; }

class ConfigFileReading : public ConfigFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConfigFileReading, ReadsAndWritesBackLineByLine) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(round_trip(c.input), c.saved);
  // The input written by round_trip is loaded again so lookups are checked as well as the saved
  // text.
  ConfigFile file(path("in.conf"));
  for (const auto& [name, value] : c.variables) {
    ASSERT_TRUE(file.variableExists(name)) << name;
    EXPECT_EQ(file[name], value) << name;
  }
}

// A name alone is saved with a trailing blank ("lonely \n"), and the name_only_written_back case
// shows that form reads back as the same empty value; the last argument names each generated test
// after its label.
INSTANTIATE_TEST_SUITE_P(
    Config, ConfigFileReading,
    ::testing::Values(
        ReadCase{"comment_keeps_inner_blanks", "   # note  \n", "# note\n", {}},
        ReadCase{"name_only", "lonely\n", "lonely \n", {{"lonely", ""}}},
        ReadCase{"name_only_written_back_reads_the_same", "lonely \n", "lonely \n", {{"lonely", ""}}},
        ReadCase{"tab_separator", "key\tvalue\n", "key value\n", {{"key", "value"}}},
        ReadCase{"several_blanks", "key    value\n", "key value\n", {{"key", "value"}}},
        ReadCase{"inner_runs_kept", "key a  b\t c\n", "key a  b\t c\n", {{"key", "a  b\t c"}}},
        ReadCase{"hash_and_quotes_in_value", "key v # not a comment 'q'\n", "key v # not a comment 'q'\n",
                 {{"key", "v # not a comment 'q'"}}},
        ReadCase{"blank_lines_dropped", "\n\n  \na 1\n\n", "a 1\n", {{"a", "1"}}},
        ReadCase{"duplicate_name_first_place_last_value", "x 1\ny 2\nx 3\n", "x 3\ny 2\n", {{"x", "3"}}},
        ReadCase{"crlf_line_ends", "#c\r\nkey value\r\nother\r\n", "#c\nkey value\nother \n",
                 {{"key", "value"}, {"other", ""}}},
        ReadCase{"last_line_without_line_feed", "a 1\nb 2", "a 1\nb 2\n", {{"b", "2"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// A second loadConfig on a loaded file updates x in place to 2 but appends the comment again, so
// the saved text holds "#c" twice.
TEST_F(ConfigFileTest, LoadingTwiceReplacesValuesAndRepeatsComments) {
  write_file(path("a.conf"), "#c\nx 1\n");
  ConfigFile file(path("a.conf"));
  write_file(path("a.conf"), "#c\nx 2\n");
  std::string error;
  ASSERT_TRUE(file.loadConfig(error));
  EXPECT_EQ(file["x"], "2");
  ASSERT_TRUE(file.save(path("b.conf")));
  EXPECT_EQ(read_file(path("b.conf")), "#c\nx 2\n#c\n");
}

// The expected message puts a backslash before each quote and backslash of the path, so
// it's\odd.conf appears as it\'s\\odd.conf inside the single quotes; the constructor must throw
// WrongConfigException with exactly that text.
TEST_F(ConfigFileTest, MissingFileGivesQuotedNameInErrorAndException) {
  for (const std::string name : {"missing.conf", "it's\\odd.conf"}) {
    const std::string file = path(name);
    std::string escaped;
    for (char c : file) {
      if (c == '\'' || c == '\\') escaped += '\\';
      escaped += c;
    }
    const std::string expected = "Can't open file '" + escaped + "'";
    try {
      ConfigFile config(file);
      ADD_FAILURE() << "no exception for " << name;
    } catch (const vx_config::WrongConfigException& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

// Both operator[] and removeVariable throw VariableAbsentException whose what() is just the name,
// and a failed lookup leaves other variables readable.
TEST_F(ConfigFileTest, MissingVariableThrowsItsName) {
  ConfigFile file;
  file.addVariable("present", "1");
  try {
    (void)file["absent name"];
    ADD_FAILURE() << "operator[] did not throw";
  } catch (const vx_config::VariableAbsentException& e) {
    EXPECT_STREQ(e.what(), "absent name");
  }
  try {
    file.removeVariable("gone");
    ADD_FAILURE() << "removeVariable did not throw";
  } catch (const vx_config::VariableAbsentException& e) {
    EXPECT_STREQ(e.what(), "gone");
  }
  EXPECT_EQ(file["present"], "1");
}

// Re-adding an existing name changes its value in place, while a removed name added again goes to
// the end; iteration yields entity pointers, and only those whose getType is VARIABLE are cast to
// Variable.
TEST_F(ConfigFileTest, EditingKeepsOrderAndIndex) {
  ConfigFile file;
  file.addVariable("a", "1");
  file.addComment(" about b");
  file.addVariable("b", "2");
  file.addVariable("a", "changed");  // keeps its place
  file.addVariable("c", "3");
  file.removeVariable("b");
  EXPECT_FALSE(file.variableExists("b"));
  file.addVariable("b", "again");  // a new name goes to the end
  ASSERT_TRUE(file.save(path("e.conf")));
  EXPECT_EQ(read_file(path("e.conf")), "a changed\n# about b\nc 3\nb again\n");

  std::vector<std::string> names;
  for (const auto& entity : file) {
    if (entity->getType() == vx_config::VARIABLE) names.push_back(static_cast<vx_config::Variable&>(*entity).getName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "b"}));
}

// addComment("x") stores the text with its sign, "#x"; commentExists and removeComment compare the
// full text, removeComment drops only the first match, and an absent comment is removed without a
// throw.
TEST_F(ConfigFileTest, CommentsAreMatchedWithTheirSign) {
  ConfigFile file;
  file.addComment("x");
  file.addVariable("v", "1");
  file.addComment("x");
  EXPECT_FALSE(file.commentExists("x"));
  EXPECT_TRUE(file.commentExists("#x"));
  file.removeComment("x");  // without the sign: nothing removed
  file.removeComment("#x");
  file.removeComment("#absent");
  ASSERT_TRUE(file.save(path("c.conf")));
  EXPECT_EQ(read_file(path("c.conf")), "v 1\n#x\n");
}

// Copies and assignment rebuild the content, drop what the target held before and do not carry the
// file name, so loadConfig on them fails with an empty quoted name.
TEST_F(ConfigFileTest, CopiesRebuildEntitiesWithoutTheFileName) {
  write_file(path("orig.conf"), "#head\nname value with blanks\nempty\n");
  ConfigFile original(path("orig.conf"));

  ConfigFile copy(original);
  ConfigFile assigned;
  assigned.addVariable("stale", "x");
  assigned = original;
  assigned = assigned;  // self-assignment keeps the content

  for (ConfigFile* file : {&copy, &assigned}) {
    EXPECT_FALSE(file->variableExists("stale"));
    ASSERT_TRUE(file->save(path("copy.conf")));
    EXPECT_EQ(read_file(path("copy.conf")), "#head\nname value with blanks\nempty \n");
    // The copy knows no file: loading reports the empty name.
    std::string error;
    EXPECT_FALSE(file->loadConfig(error));
    EXPECT_EQ(error, "Can't open file ''");
  }
  // Entities are new objects, so changing a copy leaves the original alone.
  copy.addVariable("name", "other");
  EXPECT_EQ(original["name"], "value with blanks");
}

// clear drops entities and the file name alike, so begin equals end and a later loadConfig has no
// file to open.
TEST_F(ConfigFileTest, ClearEmptiesEverything) {
  write_file(path("a.conf"), "#c\nx 1\n");
  ConfigFile file(path("a.conf"));
  file.clear();
  EXPECT_EQ(file.begin(), file.end());
  EXPECT_FALSE(file.variableExists("x"));
  std::string error;
  EXPECT_FALSE(file.loadConfig(error));
}

// A Comment streams as its sign, its stored text and a line feed, while getPure returns the text
// without the sign.
TEST_F(ConfigFileTest, EntityStreamOutputIsItsLine) {
  vx_config::Comment comment(" text");
  std::ostringstream out;
  out << comment;
  EXPECT_EQ(out.str(), "# text\n");
  EXPECT_EQ(comment.getPure(), " text");
}

}  // namespace
