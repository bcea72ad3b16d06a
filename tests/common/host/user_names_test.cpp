/*
 * Tests the name helpers. whoami must equal the node name and not be empty, and get_loginname must
 * match the password entry of the effective user. When run as root, a child under a user id with
 * no entry must get an empty login name and log an error naming that id.
 */
#include "common/host/user_names.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/name_checks.h"
#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

TEST(UserNames, NodeAndLoginNames) {
  vx_test::logged_root root;
  EXPECT_EQ(velarion_common::whoami(), velarion_common::get_nodename());
  EXPECT_FALSE(velarion_common::whoami().empty());
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(vx_utils_common::get_loginname(), me->pw_name);
}

TEST(UserNames, UserWithoutAnEntryHasNoLoginName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as a user id that has no entry";
  vx_test::logged_root root;
  constexpr uid_t kNobodyKnows = 54321;
  // The test assumes 54321 has no password entry and stops if it does.
  ASSERT_EQ(::getpwuid(kNobodyKnows), nullptr) << "the test needs a user id without an entry";
  // The unprivileged child has to write the log, so the directory and the log file are opened to
  // everyone.
  std::filesystem::permissions(root.path(), std::filesystem::perms::all);
  std::filesystem::permissions(root.path() / "log", std::filesystem::perms::all);
  std::string name;
  const int status = vx_test::run_unprivileged(
      [](int fd) {
        const std::string login = vx_utils_common::get_loginname();
        return ::write(fd, login.data(), login.size()) == static_cast<ssize_t>(login.size()) ? 0 : 1;
      },
      name, kNobodyKnows);
  EXPECT_EQ(status, 0);
  // The child writes the name it got into the pipe; an empty name is expected when there is no
  // entry.
  EXPECT_EQ(name, "");
  EXPECT_TRUE(vx_test::logged_from(root.log_text(), "Error", "vx_utils_common::get_loginname",
                                   ": failed to get user login name: no user with id 54321"))
      << root.log_text();
}

}  // namespace
