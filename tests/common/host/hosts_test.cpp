/*
 * Tests the hosts-file reader against a written file of edge cases: comments, tabs, a CR line end,
 * repeated names, address-only and blank lines, leading and trailing blanks, and a last line with
 * no line end. get_aliases_by_host gathers the other names from every line naming the host.
 * has_system_alias_in_set and has_system_host_alias are asked about the same file. A missing file
 * gives no value and an error in the log.
 */
#include "common/host/hosts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

using vx_utils_common::hosts::get_aliases_by_host;
using vx_utils_common::hosts::has_system_alias_in_set;
using vx_utils_common::hosts::has_system_host_alias;
using names = std::vector<std::string>;

class Hosts : public ::testing::Test {
 protected:
  void SetUp() override {
    vx_test::write_file(hosts_,
                        "# 10.0.0.9 commented\n"
                        "127.0.0.1 localhost\n"
                        "10.0.0.1 a b c\n"
                        "10.0.0.2\tdup dup other   # trailing comment a\n"
                        "10.0.0.3   spaced\t\t  tabbed\r\n"
                        "10.0.0.4 a extra\n"
                        "#10.0.0.5 a hidden\n"
                        "10.0.0.6\n"
                        "   10.0.0.7 lead   trail   \n"
                        "10.0.0.8 solo\n"
                        "\n"
                        "10.0.0.10 c z");
  }
  vx_test::logged_root root_;
  // Declared after root_ so that it is built from root_'s path, since members are initialised in
  // declaration order.
  std::filesystem::path hosts_ = root_.path() / "hosts";
};

TEST_F(Hosts, AliasesAreTheOtherNamesOfEveryLineNamingTheHost) {
  const struct {
    const char* host;
    names aliases;
  } cases[] = {
      {"a", {"b", "c", "extra"}},
      {"c", {"a", "b", "z"}},
      {"dup", {"other"}},
      {"spaced", {"tabbed"}},
      {"tabbed", {"spaced"}},
      {"lead", {"trail"}},
      {"solo", {}},
      {"commented", {}},
      {"hidden", {}},
      {"10.0.0.1", {}},
      {"", {}},
      {"A", {}},
  };
  for (const auto& c : cases) {
    const std::optional<names> aliases = get_aliases_by_host(c.host, hosts_.string());
    ASSERT_TRUE(aliases.has_value()) << c.host;
    EXPECT_EQ(*aliases, c.aliases) << c.host;
  }
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(Hosts, MembershipQuestions) {
  const std::string file = hosts_.string();
  EXPECT_TRUE(has_system_alias_in_set("a", {"x", "extra"}, file));
  // The host itself never counts as its own alias, and neither does an empty name.
  EXPECT_FALSE(has_system_alias_in_set("a", {"x", "a"}, file));
  EXPECT_FALSE(has_system_alias_in_set("solo", {"solo", ""}, file));
  EXPECT_TRUE(has_system_host_alias("a", "b", file));
  EXPECT_TRUE(has_system_host_alias("z", "c", file));
  EXPECT_FALSE(has_system_host_alias("a", "a", file));
  // other is an alias only of dup, which shares no line with a.
  EXPECT_FALSE(has_system_host_alias("a", "other", file));
  // Regression: runs of blanks and tabs yielded empty names, so "" was an alias of every such host.
  EXPECT_FALSE(has_system_host_alias("spaced", "", file));
  EXPECT_FALSE(has_system_host_alias("lead", "", file));
}

TEST_F(Hosts, UnreadableFileGivesNoAliases) {
  const std::string missing = (root_.path() / "missing").string();
  // All three calls give nothing for a missing file, and the open failure is logged with the
  // system's reason text.
  EXPECT_FALSE(get_aliases_by_host("a", missing).has_value());
  EXPECT_FALSE(has_system_alias_in_set("a", {"b"}, missing));
  EXPECT_FALSE(has_system_host_alias("a", "b", missing));
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "vx_utils_common::hosts::get_aliases_by_host",
                                   " : Could not open file: '" + missing + "', reason : No such file or directory"))
      << root_.log_text();
}

TEST_F(Hosts, TheSystemFileIsTheDefault) {
  // Calls without a file argument read this path, so localhost must be found on any ordinary
  // system.
  EXPECT_STREQ(vx_utils_common::hosts::kSystemHostsFile, "/etc/hosts");
  EXPECT_TRUE(get_aliases_by_host("localhost").has_value());
}

}  // namespace
