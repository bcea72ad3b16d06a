// End to end through the real vx_command and vxm_peer over 127.0.0.1: every
// outcome that the exchange itself decides.

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/loopback.h"
#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

namespace json = boost::json;

// Each test runs vx_command as a child process with a key root, then checks its exit status, the
// document on standard output and the trace on standard error.
class IntegrationExchange : public ::testing::Test {
 protected:
  static const pki_root& keys() { return shared_keys(); }

  // The single message given for a refused connection, an early close or a rejected handshake
  // alike; the host appears exactly as it was passed.
  static std::string unreachable_message(const std::string& host) {
    return "It looks like Velarion server process doesn't work now at host: " + host;
  }

  // Expects a Failure document with `message` and exit status 1.
  static void expect_failure(const process_result& run, const std::string& message) {
    // Status 1 with result 0 is a failure; resultBody is compared as a whole string, so any extra
    // text fails the test.
    EXPECT_EQ(run.exit_status, 1) << run.err;
    const json::value doc = parse_document(run.out);
    EXPECT_EQ(doc.at("result").as_int64(), 0);
    EXPECT_EQ(std::string(doc.at("resultBody").as_string()), message);
  }

};

// Help and argument errors go to standard error only; options are matched case-sensitively, so
// --HELP is unknown, and three arguments are as wrong as none.
TEST_F(IntegrationExchange, HelpAndArgumentCounts) {
  const std::string usage =
      "Usage: vx_command <host> '<message>' <velarion username> <velarion password> [args...]";
  const std::string wrong = "Wrong argument amount";
  const std::string checkout = "Checkout: vx_command --help";
  struct row {
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> messages;
  };
  // Where to read on: the password argument "-" and the manual page.
  const std::vector<std::string> help = {usage, "A password of - is asked for at the terminal", "man vx_command"};
  const row rows[] = {
      {{"-h"}, 0, help},
      {{"--help"}, 0, help},
      {{"--HELP"}, 1, {"Unknown option: --HELP", checkout}},
      {{}, 1, {wrong, checkout}},
      {{"a", "b", "c"}, 1, {wrong, checkout}},
  };
  for (const row& r : rows) {
    const auto run = run_vx_command(keys().path(), r.arguments);
    EXPECT_EQ(run.exit_status, r.status);
    EXPECT_EQ(run.out, "") << "nothing on standard output without a request";
    // Messages are searched as substrings, so their order and any surrounding text do not matter.
    for (const std::string& message : r.messages) {
      EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
  }
}

TEST_F(IntegrationExchange, PeerReceivesTheRequestBytesExactly) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  // Each argument after the password is appended behind ":PWD_SEPARATE:" with its spaces kept, and
  // "-h" after the host is an argument, not the help option: "GET TASK LOG:" + "admin" +
  // ":PWD_SEPARATE:pa ss" + ":PWD_SEPARATE:17" + ":PWD_SEPARATE:-h".
  const auto run = run_vx_command(keys().path(), {peer.host(), "GET TASK LOG:", "admin", "pa ss", "17", "-h"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  ASSERT_EQ(peer.received_requests().size(), 1u);
  EXPECT_EQ(peer.received_requests()[0],
            "GET TASK LOG:admin:PWD_SEPARATE:pa ss:PWD_SEPARATE:17:PWD_SEPARATE:-h");
}

TEST_F(IntegrationExchange, TraceMasksUserAndPasswordAndNeverShowsThePassword) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  // The expected trace shows "bob" as "username" wherever it stands, even inside the message "LIST
  // bob", while "x bob123 y" shows as "x ****** y": the password is masked whole rather than
  // having its "bob" prefix replaced.
  const auto run = run_vx_command(keys().path(), {peer.host(), "LIST bob", "bob", "bob123", "x bob123 y"});
  EXPECT_NE(run.err.find("To server:  \"LIST usernameusername:PWD_SEPARATE:******:PWD_SEPARATE:x ****** y\""),
            std::string::npos)
      << run.err;
  // Searching for "123" catches any leftover of the password, including a partly masked one.
  EXPECT_EQ(run.err.find("123"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("123"), std::string::npos) << run.out;
}

TEST_F(IntegrationExchange, ClosedPortIsUnreachable) {
  // closed_port gives a port with no listener, so the connection is refused before TLS starts.
  const std::string host = "127.0.0.1:" + std::to_string(closed_port());
  const auto run = run_vx_command(keys().path(), {host, "M", "u", "p"});
  expect_failure(run, unreachable_message(host));
  // The trace showed "_handshake_failed_" as if the server had sent it.
  EXPECT_EQ(run.err.find("From server: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Connecting to " + host + " failed: Connection refused"), std::string::npos) << run.err;
}

TEST_F(IntegrationExchange, ServerCertificateFromAnotherAuthorityIsRejected) {
  // The peer presents a certificate from an unrelated root that the client cannot verify.
  pki_root other;
  running_peer peer(keys(), single_reply_scenario("ok"),
                    {"--cert", other.file("keys/peer/peerCert.crt"), "--key",
                     other.file("keys/peer/peerKey.key")});
  expect_failure(ask(keys(), peer, "M"), unreachable_message(peer.host()));
  // A failed handshake means no request bytes reach the peer.
  EXPECT_TRUE(peer.received_requests().empty());
}

TEST_F(IntegrationExchange, ClientCertificateThatTheServerRejects) {
  pki_root other;
  // The peer trusts only the other root's authority, so it refuses the client's certificate.
  running_peer peer(keys(), single_reply_scenario("ok"),
                    {"--ca", other.file("keys/rootCA/serverRootCACert.crt")});
  expect_failure(ask(keys(), peer, "M"), unreachable_message(peer.host()));
  EXPECT_TRUE(peer.received_requests().empty());
}

TEST_F(IntegrationExchange, ServerThatClosesWithoutAnswering) {
  // The first scenario closes right after the handshake without reading; the second reads the
  // request and then closes. Both are reported as unreachable.
  for (const char* scenario :
       {R"({"on_connect": "close_after_handshake", "entries": []})",
        R"({"entries": [{"match": "", "action": "close"}]})"}) {
    running_peer peer(keys(), scenario);
    expect_failure(ask(keys(), peer, "M"), unreachable_message(peer.host()));
  }
}

TEST_F(IntegrationExchange, OversizedReplyKeepsTheFirst1024Bytes) {
  std::string reply;
  // 1500 bytes cycling a to z ('a' + 26 % 26 is 'a' again); the document keeps bytes 0 to 1023
  // only.
  for (int i = 0; i < 1500; ++i) reply += static_cast<char>('a' + i % 26);
  running_peer peer(keys(), single_reply_scenario(reply));
  expect_failure(ask(keys(), peer, "M"),
                 "We don't know how to parse this server response:  " + reply.substr(0, 1024));
}

TEST_F(IntegrationExchange, JsonEscapingOnExactlyOneLine) {
  // Quote, backslash, tab, newline, a control byte and non-ASCII text, all of which must still fit
  // in a one-line document.
  const std::string reply = "say \"hi\" \\ back\tslash\nnew line \x01 Grüße ✓";
  running_peer peer(keys(), single_reply_scenario(reply));
  const auto run = ask(keys(), peer, "M");
  expect_failure(run, "We don't know how to parse this server response:  " + reply);
  EXPECT_NE(run.out.find(R"(say \"hi\" \\ back\tslash\nnew line \u0001 Grüße ✓)"), std::string::npos)
      << run.out;
}

TEST_F(IntegrationExchange, TimeoutBoundsAServerThatNeverAnswers) {
  running_peer peer(keys(), R"({"entries": [{"match": "", "action": "never_answer"}]})");
  child_environment environment;
  // With a bound of 1 second, vx_command gives up by itself; timed_out would mean the harness had
  // to stop it.
  environment.set["VX_COMMAND_TIMEOUT"] = "1";
  const auto run = run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, environment);
  ASSERT_FALSE(run.timed_out);
  expect_failure(run, "No answer came from Velarion server at host " + peer.host() + " within 1 second");
}

TEST_F(IntegrationExchange, BadTimeoutValueIsAFailureDocument) {
  child_environment environment;
  environment.set["VX_COMMAND_TIMEOUT"] = "soon";
  const auto run = run_vx_command(keys().path(), {"127.0.0.1:1", "M", "u", "p"}, environment);
  expect_failure(run, "VX_COMMAND_TIMEOUT must be a whole number of seconds, not: soon");
}

TEST_F(IntegrationExchange, UnresolvableHostAndMalformedHost) {
  // Only the prefix is checked, since the reason after it comes from the lookup.
  for (const std::string host : {"no-such-host.invalid:4711", "127.0.0.1:no-such-service"}) {
    const auto run = run_vx_command(keys().path(), {host, "M", "u", "p"});
    EXPECT_EQ(run.exit_status, 1);
    const std::string message(parse_document(run.out).at("resultBody").as_string());
    EXPECT_EQ(message.rfind("Unable to resolve host " + host + ": ", 0), 0u) << message;
  }
  // An unclosed bracket is reported as a resolution failure as well.
  const auto run = run_vx_command(keys().path(), {"[::1", "M", "u", "p"});
  EXPECT_EQ(run.exit_status, 1);
  const std::string message(parse_document(run.out).at("resultBody").as_string());
  EXPECT_EQ(message.rfind("Unable to resolve host [::1: ", 0), 0u) << message;
}

// Without a port and without a services entry, the only word was "Service
// not found": which entry, where, and how to do without it went unsaid.
TEST_F(IntegrationExchange, MissingServiceEntryKeepsTheMessageAndHintsOnStandardError) {
  child_environment environment;
  // With this library preloaded, looking up a host given without a port fails with "Service not
  // found".
  environment.set["LD_PRELOAD"] = VX_TEST_SERVICELESS_RESOLVER;
  // A sanitizer runtime would otherwise insist on coming first.
  environment.set["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  const auto run = run_vx_command(keys().path(), {"127.0.0.1", "M", "u", "p"}, environment);
  expect_failure(run, "Unable to resolve host 127.0.0.1: Service not found");
  std::size_t hints = 0;
  std::string hint;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    // Exactly one standard error line names velarion-vxm, and that line must point to
    // /etc/services and to the host:port form.
    if (line.find("velarion-vxm") != std::string::npos) ++hints, hint = line;
  }
  EXPECT_EQ(hints, 1u) << run.err;
  EXPECT_NE(hint.find("/etc/services"), std::string::npos) << hint;
  EXPECT_NE(hint.find("host:port"), std::string::npos) << hint;

  // An explicit port needs no entry, and an unknown host is no matter of one.
  running_peer peer(keys(), single_reply_scenario("ok"));
  // Same environment, but with an explicit port no service lookup is needed, so the request
  // succeeds.
  const auto with_port = run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, environment);
  EXPECT_EQ(with_port.exit_status, 0) << with_port.out << with_port.err;
  const auto unknown = run_vx_command(keys().path(), {"no-such-host.invalid:4711", "M", "u", "p"}, environment);
  EXPECT_EQ(unknown.err.find("/etc/services"), std::string::npos) << unknown.err;
}

// A port above 65535 wrapped around and the credentials went to the port it
// wrapped to.
TEST_F(IntegrationExchange, PortOutsideTheRangeIsRefusedBeforeAnythingIsSent) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  // peer.port() + 65536 wraps to the peer's own port in 16 bits (4711 + 65536 = 70247, which wraps
  // to 4711), so an empty received_requests proves the refusal. Port 0 and a service name such as
  // "http" meet the same check.
  for (const std::string& host : std::vector<std::string>{"127.0.0.1:" + std::to_string(peer.port() + 65536),
                                 "127.0.0.1:0", "127.0.0.1:http"}) {
    expect_failure(run_vx_command(keys().path(), {host, "M", "u", "p"}),
                   "Unable to resolve host " + host + ": the port must be a number from 1 to 65535");
  }
  EXPECT_TRUE(peer.received_requests().empty());
}

// Replaces the peer certificate under `root` with one of the same authority
// that has expired.
void expire_peer_certificate(const pki_root& root) {
  // Signs a new request for the existing peer key with the same CA, using -days -1 so the
  // certificate is already expired; the CSR and serial files land beside keys rather than inside
  // it.
  const auto made = run_process(
      "/bin/bash",
      {"-c",
       "set -e; cd \"$0/keys\"; "
       "openssl req -new -key peer/peerKey.key -subj '/CN=vxm peer' -out ../peer.csr; "
       "openssl x509 -req -in ../peer.csr -CA rootCA/serverRootCACert.crt "
       "-CAkey rootCA/serverRootCAKey.key -CAcreateserial -CAserial ../serial -days -1 "
       "-out peer/peerCert.crt",
       root.path().string()});
  // ASSERT returns only from this helper; the failure is recorded, but the calling test keeps
  // running.
  ASSERT_EQ(made.exit_status, 0) << made.err;
}

// Every refused handshake once gave the same message and nothing said why.
TEST_F(IntegrationExchange, WhyTheServerWasNotReachedFollowsTheReplyTrace) {
  pki_root expired;
  expire_peer_certificate(expired);
  pki_root other;
  struct row {
    const pki_root& client_keys;
    std::vector<std::string> peer_arguments;
    const char* reason;
  };
  // In turn: the client sees an expired peer certificate; the client cannot chain the peer's
  // certificate to its root; the peer does not know the client's authority and sends an alert.
  const row rows[] = {
      {expired, {}, "certificate verify failed: certificate has expired"},
      {keys(),
       {"--cert", other.file("keys/peer/peerCert.crt"), "--key", other.file("keys/peer/peerKey.key")},
       "certificate verify failed: unable to get local issuer certificate"},
      {keys(), {"--ca", other.file("keys/rootCA/serverRootCACert.crt")}, "tlsv1 alert unknown ca"},
  };
  for (const row& r : rows) {
    // The peer is built from the row's keys, so in the first row it serves the expired
    // certificate.
    running_peer peer(r.client_keys, single_reply_scenario("ok"), r.peer_arguments);
    const auto run = ask(r.client_keys, peer, "M");
    expect_failure(run, unreachable_message(peer.host()));
    // Also when the server refuses the client's certificate, which TLS 1.3
    // tells the client only where it expects the reply.
    const std::string reason = "The TLS handshake with " + peer.host() + " failed: " + r.reason;
    EXPECT_NE(run.err.find(reason), std::string::npos) << reason << " not in:\n" << run.err;
    // A server that was never reached sent no reply to trace.
    EXPECT_EQ(run.err.find("From server: "), std::string::npos) << run.err;
  }
}

TEST_F(IntegrationExchange, MissingKeyFileIsNamed) {
  pki_root root;
  // Only the client's key is removed; the peer uses its own key under keys/peer, so the failure is
  // on the client side.
  std::filesystem::remove(root.file("keys/vxm/vxmKey.key"));
  running_peer peer(root, single_reply_scenario("ok"));
  const auto run = run_vx_command(root.path(), {peer.host(), "M", "u", "p"});
  EXPECT_EQ(run.exit_status, 1);
  const std::string message(parse_document(run.out).at("resultBody").as_string());
  // The message starts with the full path of the missing file, and the reason after it is not
  // fixed.
  EXPECT_EQ(message.rfind("Unable to load the key file " + root.file("keys/vxm/vxmKey.key") + ": ", 0), 0u)
      << message;
}

TEST_F(IntegrationExchange, PeerStopsCleanlyOnSigterm) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  EXPECT_EQ(ask(keys(), peer, "M").exit_status, 0);
  // stop() returns the peer's exit status once it has been asked to end; 0 means it shut down
  // without error.
  EXPECT_EQ(peer.stop(), 0);
}

}  // namespace
}  // namespace vx_test
