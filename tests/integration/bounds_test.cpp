// The time bounds of vx_command end to end: the connection phase (name
// resolution, TCP connection, TLS handshake) and the whole exchange.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/loopback.h"
#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;

class IntegrationBounds : public ::testing::Test {
 protected:
  static const pki_root& keys() { return shared_keys(); }

  // Both bounds as given; an empty value leaves the variable unset.
  static child_environment bounds(const std::string& whole, const std::string& connect) {
    child_environment environment;
    if (whole.empty()) environment.unset.push_back("VX_COMMAND_TIMEOUT");
    else environment.set["VX_COMMAND_TIMEOUT"] = whole;
    if (connect.empty()) environment.unset.push_back("VX_COMMAND_CONNECT_TIMEOUT");
    else environment.set["VX_COMMAND_CONNECT_TIMEOUT"] = connect;
    return environment;
  }

  // With a resolver that never answers for names under unanswered.invalid.
  static child_environment with_hanging_resolver(child_environment environment) {
    environment.set["LD_PRELOAD"] = VX_TEST_HANGING_RESOLVER;
    // A sanitizer runtime would otherwise insist on coming first.
    environment.set["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    return environment;
  }

  static std::string not_reached(const std::string& host, const std::string& step) {
    return "Velarion server at host " + host + " was not reached within 1 second: " + step +
           " did not finish";
  }

  static void expect_failure(const process_result& run, const std::string& message) {
    ASSERT_FALSE(run.timed_out) << "vx_command did not end by itself";
    EXPECT_EQ(run.exit_status, 1) << run.err;
    const boost::json::value doc = parse_document(run.out);
    EXPECT_EQ(doc.at("result").as_int64(), 0);
    EXPECT_EQ(std::string(doc.at("resultBody").as_string()), message);
  }
};

// A server that accepted and never answered held vx_command for ever when
// VX_COMMAND_TIMEOUT was unset.
TEST_F(IntegrationBounds, HandshakeThatNeverEndsIsBoundedByTheConnectTimeout) {
  silent_listener listener;
  const auto run = run_vx_command(keys().path(), {listener.host(), "M", "u", "p"}, bounds("", "1"), 20s);
  expect_failure(run, not_reached(listener.host(), "the TLS handshake"));
}

// Name resolution once ran before any bound started.
TEST_F(IntegrationBounds, NameResolutionIsInsideBothBounds) {
  const std::string host = "vxm.unanswered.invalid:4711";
  expect_failure(run_vx_command(keys().path(), {host, "M", "u", "p"},
                                with_hanging_resolver(bounds("", "1")), 20s),
                 not_reached(host, "the name resolution"));
  expect_failure(run_vx_command(keys().path(), {host, "M", "u", "p"},
                                with_hanging_resolver(bounds("1", "")), 20s),
                 "No answer came from Velarion server at host " + host + " within 1 second");
}

TEST_F(IntegrationBounds, ConnectTimeoutDoesNotBoundTheWaitForTheAnswer) {
  running_peer peer(keys(), R"({"entries": [{"match": "", "reply": "ok", "delay_ms": 3500}]})");
  const auto run = run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, bounds("", "2"), 30s);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
}

TEST_F(IntegrationBounds, BadConnectTimeoutValueIsAFailureDocument) {
  const auto run = run_vx_command(keys().path(), {"127.0.0.1:1", "M", "u", "p"}, bounds("", "soon"));
  expect_failure(run, "VX_COMMAND_CONNECT_TIMEOUT must be a whole number of seconds, not: soon");
}

// Bounds from about 9.2e9 seconds up to the accepted ceiling overflowed the
// clock and gave a false timeout before anything was sent.
TEST_F(IntegrationBounds, LargeBoundsNeverGiveAFalseTimeout) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  for (const char* large : {"9300000000", "31536000000"}) {
    for (const auto& environment : {bounds(large, ""), bounds("", large), bounds(large, large)}) {
      const auto run = run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, environment);
      EXPECT_EQ(run.exit_status, 0) << large << ": " << run.out << run.err;
    }
  }
  EXPECT_EQ(peer.received_requests().size(), 6u);
}

}  // namespace
}  // namespace vx_test
