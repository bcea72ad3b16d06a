// The channel's own verdicts against the real peer: what the client records
// and what requestToServer returns.

#include <string>

#include <gtest/gtest.h>

#include "channel/request_exchange.h"
#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

class IntegrationClient : public ::testing::Test {
 protected:
  // setenv with overwrite 1 replaces any VELARION_ROOT already set, so the in-process exchange
  // finds the shared key root; TearDown removes the variable again so it does not carry over into
  // tests that run later in the same process.
  void SetUp() override { ::setenv("VELARION_ROOT", keys_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("VELARION_ROOT"); }
  // Bound to the root that shared_keys() hands out; the peers below start from the same root, so
  // client and peer trust each other's certificates.
  const pki_root& keys_ = shared_keys();
};

TEST_F(IntegrationClient, IdentityReplySetsTheVersionAndKeepsTheReply) {
  running_peer peer(keys_, single_reply_scenario("I am Velarion server: 2.7.0"));
  vx_channel::request_exchange exchange;
  ASSERT_EQ(exchange.run("VERSIONadmin:PWD_SEPARATE:secret", peer.host()),
            vx_channel::exchange_status::reached);
  EXPECT_EQ(exchange.client()->get_version(), "2.7.0");
  EXPECT_EQ(exchange.client()->get_reply(), "I am Velarion server: 2.7.0");
}

TEST_F(IntegrationClient, VersionIsUnknownWithoutAnIdentityReply) {
  running_peer peer(keys_, single_reply_scenario("ok"));
  vx_channel::request_exchange exchange;
  ASSERT_EQ(exchange.run("M", peer.host()), vx_channel::exchange_status::reached);
  // A reply that is no identity reply leaves the version at "Unknown".
  EXPECT_EQ(exchange.client()->get_version(), "Unknown");
  EXPECT_EQ(exchange.client()->get_reply(), "ok");
}

TEST_F(IntegrationClient, FailureMarkersAndServerUp) {
  running_peer closing(keys_, R"({"entries": [{"match": "", "action": "close"}]})");
  vx_channel::request_exchange exchange;
  // A peer that closes after the handshake without replying gives unreachable, and the reply holds
  // the marker "_read_failed_" instead of any server text.
  EXPECT_EQ(exchange.run("M", closing.host()), vx_channel::exchange_status::unreachable);
  EXPECT_FALSE(exchange.client()->is_server_up());
  EXPECT_EQ(exchange.client()->get_reply(), "_read_failed_");

  pki_root other;
  // Certificate and key come from a second, unrelated root that the client does not trust, so the
  // handshake fails and the marker is "_handshake_failed_".
  running_peer stranger(keys_, single_reply_scenario("ok"),
                        {"--cert", other.file("keys/peer/peerCert.crt"), "--key",
                         other.file("keys/peer/peerKey.key")});
  vx_channel::request_exchange rejected;
  EXPECT_EQ(rejected.run("M", stranger.host()), vx_channel::exchange_status::unreachable);
  EXPECT_EQ(rejected.client()->get_reply(), "_handshake_failed_");
}

TEST_F(IntegrationClient, RequestToServerStatusCodes) {
  {
    running_peer peer(keys_, single_reply_scenario("ok"));
    int status = 0;
    const auto client = VXGUI::requestToServer("M", peer.host(), status);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(client->get_reply(), "ok");
  }
  {
    // Handshake done but no answer within 3 seconds: the client comes back
    // with an empty reply.
    running_peer peer(keys_, R"({"entries": [{"match": "", "action": "never_answer"}]})");
    int status = 0;
    const auto client = VXGUI::requestToServer("M", peer.host(), status);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(client->get_reply(), "");
  }
  {
    running_peer peer(keys_, R"({"entries": [{"match": "", "action": "close"}]})");
    int status = 0;
    // Silence still returns a client with an empty reply; a closed connection instead gives a null
    // client and status 1.
    EXPECT_EQ(VXGUI::requestToServer("M", peer.host(), status), nullptr);
    EXPECT_EQ(status, 1);
  }
}

}  // namespace
}  // namespace vx_test
