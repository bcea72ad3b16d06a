// The traces of vx_command on standard error and Qt's logging rules.

#include <string>

#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

TEST(IntegrationTraceRules, DebugRuleSilencesToServerAndFromServer) {
  running_peer peer(shared_keys(), single_reply_scenario("ok"));
  const std::vector<std::string> arguments{peer.host(), "LIST", "admin", "secret"};

  const auto traced = run_vx_command(shared_keys().path(), arguments, {{}, {"QT_LOGGING_RULES"}});
  EXPECT_NE(traced.err.find("To server:"), std::string::npos) << traced.err;
  EXPECT_NE(traced.err.find("From server:"), std::string::npos) << traced.err;

  for (const char* rules : {"default.debug=false", "*.debug=false"}) {
    const auto quiet = run_vx_command(shared_keys().path(), arguments, {{{"QT_LOGGING_RULES", rules}}, {}});
    EXPECT_EQ(quiet.err, "") << rules;
    EXPECT_EQ(quiet.out, traced.out) << "the document is the same";
    EXPECT_EQ(quiet.exit_status, 0);
  }
}

}  // namespace
}  // namespace vx_test
