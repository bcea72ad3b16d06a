/*
 * Tests user_exists_in_group against the real user and group databases. It accepts a user through
 * the primary group alone, rejects a group the user is not in, and logs an error naming whichever
 * user or group is missing. The fixture's log text is read back to check what was written.
 */
#include "common/host/group_membership.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>

#include <string>

#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

class GroupMembership : public ::testing::Test {
 protected:
  vx_test::logged_root root_;
};

TEST_F(GroupMembership, PrimaryAndOtherGroupsOfRoot) {
  // root's group lists no members; its primary group is enough.
  EXPECT_TRUE(vx_utils_common::user_exists_in_group("root", "root"));
  EXPECT_FALSE(vx_utils_common::user_exists_in_group("root", "nogroup"));
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(GroupMembership, MissingUserOrGroupIsAnError) {
  // Each case gives a user, a group and the expected end of the error. The quote in "it's" appears
  // backslash-escaped inside the message.
  const struct {
    const char* user;
    const char* group;
    const char* message;
  } cases[] = {
      {"no-such-user-vx", "root", ": User 'no-such-user-vx' not found"},
      {"root", "no-such-group-vx", ": Group 'no-such-group-vx' not found"},
      {"it's", "root", ": User 'it\\'s' not found"},
      {"", "root", ": User '' not found"},
  };
  for (const auto& c : cases) {
    // Only this case's messages are checked: the log length before the call marks where they
    // start.
    const std::size_t before = root_.log_text().size();
    EXPECT_FALSE(vx_utils_common::user_exists_in_group(c.user, c.group)) << c.user << " " << c.group;
    const std::string logged = root_.log_text().substr(before);
    EXPECT_TRUE(vx_test::logged_from(logged, "Error", "vx_utils_common::user_exists_in_group", c.message)) << logged;
  }
}

}  // namespace
