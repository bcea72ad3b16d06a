// The checks that read /etc/hosts, /etc/services and the user database,
// run by host_checks_test.cpp in a private mount namespace where its test
// files are mounted over those (never registered as tests of their own).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/name_checks.h"
#include "common/host/group_membership.h"
#include "common/host/host_checks.h"
#include "common/host/hosts.h"
#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

// Every test here is skipped unless VX_TEST_NAMESPACE_FILES is set. The parent test sets it only
// when it launches this binary inside the namespace with the test files mounted over /etc.
class InTestNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("VX_TEST_NAMESPACE_FILES") == nullptr) {
      GTEST_SKIP() << "runs only inside ResolverNamespace.RunsTheChecksAgainstTestFiles";
    }
  }
  vx_test::logged_root root_;
};

TEST_F(InTestNamespace, InstallationServices) {
  // The test services file lists vx-test-one and vx-test-two. Each name that resolves gets its own
  // info line with "[ ok ]".
  EXPECT_TRUE(velarion_common::check_velarion_services({"vx-test-one", "vx-test-two"}));
  EXPECT_NE(root_.log_text().find("Info: Check service vx-test-one... - [ ok ]\n"), std::string::npos)
      << root_.log_text();
  EXPECT_NE(root_.log_text().find("Info: Check service vx-test-two... - [ ok ]\n"), std::string::npos);

  const std::size_t before = root_.log_text().size();
  // An unknown name in the middle fails the whole check, and the name after it is never looked at.
  EXPECT_FALSE(velarion_common::check_velarion_services({"vx-test-one", "vx-missing", "vx-test-two"}));
  const std::string logged = root_.log_text().substr(before);
  EXPECT_NE(logged.find("Info: Check service vx-test-one... - [ ok ]"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Error: Check service vx-missing...[ failed ] ("), std::string::npos) << logged;
  // The file destination colours each line of the statement.
  const std::size_t failed = logged.find(")!");
  ASSERT_NE(failed, std::string::npos) << logged;
  // The first line break after ")!" is followed directly by the red escape sequence and then the
  // hint. The hint therefore starts its own coloured line with nothing before it.
  EXPECT_EQ(logged.find("\n", failed), logged.find("Check /etc/services or run vx_init to make required records in it",
                                                   failed) -
                                           std::string("\x1b[1;31m").size() - 1)
      << logged;
  EXPECT_EQ(logged.find("vx-test-two"), std::string::npos) << "the first failure ends the checks";
}

TEST_F(InTestNamespace, HostNamesWithServices) {
  const std::string node = velarion_common::get_nodename();
  EXPECT_TRUE(velarion_common::check_hostname_resolving(node, "vx-test-one", true));
  EXPECT_TRUE(velarion_common::check_hostname_resolving("vx-alias", "4001", false));
  EXPECT_FALSE(velarion_common::check_hostname_resolving("vx-unknown-host", "vx-test-one", false));
  EXPECT_NE(root_.log_text().find("Error: Can't resolve hostname: \"vx-unknown-host\". You must define it in "
                                  "/etc/hosts or in DNS: "),
            std::string::npos)
      << root_.log_text();

  // The host is taken from the URL and resolved. vx-unknown-host is in no hosts file, and look-ups
  // are limited to files, so it cannot resolve anywhere.
  EXPECT_TRUE(velarion_common::check_service_availability("http://vx-alias:8080/"));
  EXPECT_FALSE(velarion_common::check_service_availability("https://vx-unknown-host/"));
  EXPECT_TRUE(vx_test::logged_from(root_.log_text(), "Error", "velarion_common::check_service_availability",
                                   ": unable to resolve host: 'vx-unknown-host'; error msg = "))
      << root_.log_text();
}

TEST_F(InTestNamespace, SystemHostTable) {
  // The node's line in the test hosts file names vx-alias as its only other name.
  const auto aliases = vx_utils_common::hosts::get_aliases_by_host(velarion_common::get_nodename());
  ASSERT_TRUE(aliases.has_value());
  EXPECT_EQ(*aliases, std::vector<std::string>{"vx-alias"});
  EXPECT_TRUE(vx_utils_common::hosts::has_system_host_alias("vx-alias", velarion_common::get_nodename()));
}

// In the test group file, vxbackup lists root and vxuser as members. vxuser's passwd gid 4000 is
// vxprimary, so membership comes from either the primary gid or the member list. For vxother and
// root, vxuser is in neither.
TEST_F(InTestNamespace, SupplementaryGroups) {
  EXPECT_TRUE(vx_utils_common::user_exists_in_group("vxuser", "vxprimary"));
  EXPECT_TRUE(vx_utils_common::user_exists_in_group("vxuser", "vxbackup"));
  EXPECT_TRUE(vx_utils_common::user_exists_in_group("root", "vxbackup"));
  EXPECT_FALSE(vx_utils_common::user_exists_in_group("vxuser", "vxother"));
  EXPECT_FALSE(vx_utils_common::user_exists_in_group("vxuser", "root"));
}

}  // namespace
