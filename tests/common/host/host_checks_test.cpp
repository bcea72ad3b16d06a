/*
 * Tests the host and service resolving checks. Against the real system, only numeric addresses and
 * ports, URLs without a usable host, and an unknown service name are checked. Checks that need
 * particular /etc/hosts, services, passwd and group contents live in host_checks_namespace_child.
 * RunsTheChecksAgainstTestFiles starts that binary under unshare with test files bind-mounted over
 * /etc, passes their directory through VX_TEST_NAMESPACE_FILES, and judges it by its exit status
 * and output.
 */
#include "common/host/host_checks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/name_checks.h"
#include "config/quoting.h"
#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

// Without the services database: numeric services and addresses only.
class HostChecks : public ::testing::Test {
 protected:
  vx_test::logged_root root_;
};

TEST_F(HostChecks, NumericHostsAndServicesResolve) {
  EXPECT_TRUE(velarion_common::check_hostname_resolving("127.0.0.1", "80", true));
  EXPECT_TRUE(velarion_common::check_hostname_resolving("::1", "0", false));
  EXPECT_NE(root_.log_text().find("Info: Resolving: 127.0.0.1 - ok\n"), std::string::npos) << root_.log_text();
  EXPECT_EQ(root_.log_text().find("::1"), std::string::npos) << "no report asked for";

  EXPECT_TRUE(velarion_common::check_service_availability("https://127.0.0.1:8443/path"));
  // An empty service list passes without checking or logging anything.
  EXPECT_TRUE(velarion_common::check_velarion_services({}));
  EXPECT_EQ(root_.log_text().find("Check service"), std::string::npos);
}

TEST_F(HostChecks, UrlWithoutAHostIsAnError) {
  for (const char* url : {"ftp://host/x", "http:///path", "", "it's not a url"}) {
    const std::size_t before = root_.log_text().size();
    EXPECT_FALSE(velarion_common::check_service_availability(url)) << url;
    const std::string logged = root_.log_text().substr(before);
    EXPECT_TRUE(vx_test::logged_from(logged, "Error", "velarion_common::check_service_availability",
                                     ": unable to get hostname from url: " + velarion::as_quoted_single(url)))
        << logged;
  }
}

TEST_F(HostChecks, ServiceUnknownToTheSystemDoesNotResolve) {
  // The host is numeric, yet the unknown service makes the look-up fail, and the message still
  // names the hostname.
  EXPECT_FALSE(velarion_common::check_hostname_resolving("127.0.0.1", "vx-no-such-service", true));
  EXPECT_NE(root_.log_text().find("Error: Can't resolve hostname: \"127.0.0.1\". You must define it in /etc/hosts "
                                  "or in DNS: "),
            std::string::npos)
      << root_.log_text();
}

// The checks of the installation's services read the system's host table,
// services database and user database through the C library, which knows
// only the files under /etc. Their tests (host_checks_namespace_child.cpp)
// run in a child process with a private mount namespace in which test files
// are mounted over those files (and look-ups are limited to files, so no
// DNS is asked).
constexpr char kNamespaceFiles[] = "VX_TEST_NAMESPACE_FILES";

TEST(ResolverNamespace, RunsTheChecksAgainstTestFiles) {
  // Mount namespaces need root. A probe run of unshare on /bin/true skips the test where the
  // system refuses one.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
  const vx_test::process_result probe = vx_test::run_process("/usr/bin/unshare", {"--mount", "/bin/true"});
  if (probe.exit_status != 0) GTEST_SKIP() << "no private mount namespace here: " << probe.err;

  const fs::path dir = vx_test::make_temp_directory("vx_etc_");
  const std::string node = velarion_common::get_nodename();
  // The node name gets a non-loopback line with vx-alias beside it. vx-test-two's services line
  // uses a tab and a trailing comment.
  vx_test::write_file(dir / "hosts", "127.0.0.1 localhost\n10.1.2.3 " + node + " vx-alias\n");
  vx_test::write_file(dir / "services", "vx-test-one 4001/tcp\nvx-test-two\t4002/tcp # two\n");
  // Limiting every database to files means DNS and other sources cannot change the child's
  // answers.
  vx_test::write_file(dir / "nsswitch.conf", "passwd: files\ngroup: files\nhosts: files\nservices: files\n");
  vx_test::write_file(dir / "passwd", "root:x:0:0:root:/root:/bin/sh\nvxuser:x:4000:4000::/:/bin/false\n");
  vx_test::write_file(dir / "group", "root:x:0:\nvxprimary:x:4000:\nvxbackup:x:4001:root,vxuser\nvxother:x:4002:\n");
  // The shell bind-mounts each test file over its /etc counterpart and exits 97 if any mount
  // fails. It then execs the child test binary, given as $0, with the directory as $1.
  const std::string script =
      "for f in hosts services nsswitch.conf passwd group; do mount --bind \"$1/$f\" \"/etc/$f\" || exit 97; done; "
      "exec \"$0\"";
  const vx_test::process_result child = vx_test::run_process(
      "/usr/bin/unshare", {"--mount", "/bin/sh", "-c", script, VX_NAMESPACE_CHILD, dir.string()},
      vx_test::child_environment{{{kNamespaceFiles, dir.string()}}, {}}, std::chrono::seconds(60));
  // The directory is removed before the results are checked, so it goes even when they fail; the
  // mounts end with the namespace.
  fs::remove_all(dir);
  EXPECT_EQ(child.exit_status, 0) << child.out << child.err;
  // All four child tests must pass and none may be skipped. A skip would mean the environment
  // variable never reached the child.
  EXPECT_NE(child.out.find("[  PASSED  ] 4 tests."), std::string::npos) << child.out;
  EXPECT_EQ(child.out.find("SKIPPED"), std::string::npos) << child.out;
}

}  // namespace
