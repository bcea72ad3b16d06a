// The front end's own answers through the real vx_command: options that are
// not a request, and a document that cannot be written.

#include <string>

#include <gtest/gtest.h>

#include "base/version.h"
#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

class IntegrationFrontEnd : public ::testing::Test {
 protected:
  static const pki_root& keys() { return shared_keys(); }
};

TEST_F(IntegrationFrontEnd, VersionAsTheLoneArgument) {
  const auto run = run_vx_command(keys().path(), {"--version"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "vx_command " + velarion::version_current_string + "\n");
  EXPECT_EQ(run.err, "");
}

// A mistyped leading option shifted every field: the trace masked the user
// name as the password, printed the password in clear and resolved the
// option as a host.
TEST_F(IntegrationFrontEnd, UnknownLeadingOptionIsRefusedBeforeAnythingIsTracedOrSent) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  for (const std::string option : {"--verbose", "-v", "--version"}) {
    const auto run = run_vx_command(keys().path(), {option, peer.host(), "KILL TASK:", "admin", "secret"});
    EXPECT_EQ(run.exit_status, 1) << option;
    EXPECT_EQ(run.out, "") << option;
    EXPECT_NE(run.err.find("Unknown option: " + option + "\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Checkout: vx_command --help"), std::string::npos) << run.err;
    for (const char* hidden : {"secret", "admin", "To server"}) {
      EXPECT_EQ(run.err.find(hidden), std::string::npos) << hidden << " in " << run.err;
    }
  }
  EXPECT_TRUE(peer.received_requests().empty());
}

// With standard output full, the request was carried out and the caller was
// told nothing but the exit status.
TEST_F(IntegrationFrontEnd, DocumentThatCannotBeWrittenIsReportedOnStandardError) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  const auto run = run_process("/bin/sh", {"-c", "exec \"$0\" \"$@\" > /dev/full", build_dir() + "/vx_command",
                                           peer.host(), "M", "admin", "secret"},
                               {{{"VELARION_ROOT", keys().path().string()}}, {}});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("vx_command: the result document could not be written to standard output: "
                         "No space left on device (the request itself was sent)\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(peer.received_requests().size(), 1u);
}

}  // namespace
}  // namespace vx_test
