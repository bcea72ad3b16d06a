#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace {

using vx_values::text;
using vx_values::text_list;

text_list args(std::initializer_list<const char*> texts) {
  text_list list;
  for (const char* t : texts) list.push_back(vx_values::from_utf8(t));
  return list;
}

std::string utf8(const text& t) { return vx_values::to_utf8(t); }
std::string joined(const text_list& list) { return utf8(vx_values::join(list, u" ")); }

TEST(CliArguments, HelpAndVersionOnlyAsTheWholeListOptionsNeverAsHostAndFourArgumentsMakeARequest) {
  struct row {
    text_list arguments;
    vx_cli::command_kind expected;
  };
  const row rows[] = {
      {args({"-h"}), vx_cli::command_kind::help},
      {args({"--help"}), vx_cli::command_kind::help},
      {args({"--version"}), vx_cli::command_kind::version},
      {args({"host"}), vx_cli::command_kind::wrong_count},
      {args({}), vx_cli::command_kind::wrong_count},
      // A mistyped option once shifted every field, so that the trace masked
      // the user name as the password and showed the password in clear.
      {args({"--verbose", "127.0.0.1:4001", "KILL TASK:", "admin", "secret"}), vx_cli::command_kind::unknown_option},
      {args({"-H"}), vx_cli::command_kind::unknown_option},
      {args({"--HELP"}), vx_cli::command_kind::unknown_option},
      {args({"-h", "x"}), vx_cli::command_kind::unknown_option},
      {args({"--version", "x", "y", "z"}), vx_cli::command_kind::unknown_option},
      {args({"-"}), vx_cli::command_kind::unknown_option},
      {args({"host", "MSG", "user"}), vx_cli::command_kind::wrong_count},
      {args({"host", "MSG", "user", "pw"}), vx_cli::command_kind::request},
      {args({"host", "MSG", "user", "pw", "-h"}), vx_cli::command_kind::request},
  };
  for (const row& r : rows) {
    EXPECT_EQ(vx_cli::classify(r.arguments), r.expected) << joined(r.arguments);
  }
}

TEST(CliArguments, RequestJoinsFieldsWithNothingBetweenMessageAndUser) {
  EXPECT_EQ(vx_cli::compose_request(args({"h", "M", "U", "P"})), u"MU:PWD_SEPARATE:P");
  EXPECT_EQ(vx_cli::compose_request(args({"h", "M", "U", "P", "A", "B"})),
            u"MU:PWD_SEPARATE:P:PWD_SEPARATE:A:PWD_SEPARATE:B");
  EXPECT_EQ(vx_cli::compose_request(args({"h", "M", "U", "P", "-h"})), u"MU:PWD_SEPARATE:P:PWD_SEPARATE:-h");
  EXPECT_EQ(vx_cli::compose_request(args({"h", "", "", ""})), u":PWD_SEPARATE:");
}

TEST(CliMaskedTrace, ReplacesUserAndPasswordEverywhere) {
  struct row {
    text_list arguments;
    const char* expected;
  };
  const row rows[] = {
      {args({"h", "LIST", "bob", "pw"}), "LISTusername:PWD_SEPARATE:******"},
      // The user name inside the message and an extra argument is masked too.
      {args({"h", "GET bob TASKS", "bob", "pw", "for bob"}),
       "GET username TASKSusername:PWD_SEPARATE:******:PWD_SEPARATE:for username"},
      {args({"h", "M", "bob", "pw", "pwpw"}), "Musername:PWD_SEPARATE:******:PWD_SEPARATE:******"},
      // Masking once left "username123" for a password that holds the user name.
      {args({"h", "M", "bob", "bob123"}), "Musername:PWD_SEPARATE:******"},
      {args({"h", "M", "bob", "bob123", "bob"}), "Musername:PWD_SEPARATE:******:PWD_SEPARATE:username"},
      // Masking once showed "******admin" for the user field, which gave the
      // password away to anyone who knows the account name.
      {args({"h", "KILL TASK:", "backupadmin", "backup"}), "KILL TASK:username:PWD_SEPARATE:******"},
      {args({"h", "M", "bob123x", "bob123"}), "Musername:PWD_SEPARATE:******"},
      {args({"h", "M", "alice", "ice"}), "Musername:PWD_SEPARATE:******"},
      // Elsewhere a user name around the password is masked with it.
      {args({"h", "M", "backupadmin", "backup", "backupadmin", "backup"}),
       "Musername:PWD_SEPARATE:******:PWD_SEPARATE:******:PWD_SEPARATE:******"},
      {args({"h", "M", "backupadmin", "backup", "for backupadmin!"}),
       "Musername:PWD_SEPARATE:******:PWD_SEPARATE:for ******!"},
      // User name and password equal.
      {args({"h", "M", "same", "same", "same"}), "Musername:PWD_SEPARATE:******:PWD_SEPARATE:******"},
      {args({"h", "same", "same", "same"}), "******username:PWD_SEPARATE:******"},
      // Overlapping occurrences of the password are masked as one run.
      {args({"h", "aaa", "u", "aa"}), "******username:PWD_SEPARATE:******"},
      {args({"h", "M", "u", ""}), "Musername:PWD_SEPARATE:******"},
      // A user name that spans the place of an empty password once made the
      // trace read past the end of the request.
      {args({"h", "M", "E::", "", "x"}), "Musername:PWD_SEPARATE:******:PWD_SEPARATE:x"},
      {args({"h", "M", "", "pw"}), "M:PWD_SEPARATE:******"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(utf8(vx_cli::masked_request(r.arguments)), r.expected) << joined(r.arguments);
  }
}

TEST(CliMaskedTrace, NoFragmentOfThePasswordSurvives) {
  // A password that contains the user name, and one that overlaps the message
  // and the user field: no three-character piece of it may appear.
  const text_list cases[] = {
      args({"h", "M", "bob", "bob123"}),
      args({"h", "xyz", "zzq", "yzz"}),
      args({"h", "PWD", "u", "PWD"}),
      args({"h", "M", "u", "SEPARATE"}),
  };
  for (const text_list& a : cases) {
    const text trace = vx_cli::masked_request(a);
    const text& password = a.at(3);
    EXPECT_FALSE(vx_values::contains(trace, password)) << utf8(trace);
    for (std::size_t i = 0; i + 3 <= password.size(); ++i) {
      const text piece = password.substr(i, 3);
      if (!vx_values::contains(u"******username", piece)) {
        EXPECT_FALSE(vx_values::contains(trace, piece)) << utf8(trace) << " leaks " << utf8(piece);
      }
    }
  }
}

}  // namespace
