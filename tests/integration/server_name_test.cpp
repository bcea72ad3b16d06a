// The opt-in check of the server's name (VX_COMMAND_SERVER_NAME) end to end:
// the real vx_command against the real vxm_peer with certificates of the
// installation's authority that do or do not name the server.

#include <filesystem>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "channel/server_name.h"
#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;

// A server certificate and key issued by the authority of `keys`, with the
// given subject and extensions, in a temporary directory of its own.
class issued_certificate {
 public:
  issued_certificate(const pki_root& keys, const std::string& subject, const std::string& extensions)
      : directory_(make_temp_directory("vx_cert_")) {
    const auto made = run_process(
        "/bin/bash",
        {"-c",
         "set -e; cd \"$0\"; printf '%s\\n' \"$4\" > ext.cnf; "
         "openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out key.pem 2>/dev/null; "
         "openssl req -new -key key.pem -subj \"$3\" -out request.csr; "
         "openssl x509 -req -in request.csr -CA \"$1\" -CAkey \"$2\" -CAcreateserial -CAserial serial "
         "-days 30 -extfile ext.cnf -out cert.pem 2>/dev/null",
         directory_.string(), keys.file("keys/rootCA/serverRootCACert.crt"),
         keys.file("keys/rootCA/serverRootCAKey.key"), subject, extensions});
    if (made.exit_status != 0) ADD_FAILURE() << "openssl failed: " << made.err;
  }
  ~issued_certificate() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  issued_certificate(const issued_certificate&) = delete;
  issued_certificate& operator=(const issued_certificate&) = delete;

  // The peer's options that present this certificate.
  std::vector<std::string> peer_arguments() const {
    return {"--cert", (directory_ / "cert.pem").string(), "--key", (directory_ / "key.pem").string()};
  }

 private:
  std::filesystem::path directory_;
};

constexpr char server_extensions[] = "extendedKeyUsage=serverAuth\nsubjectAltName=";

class IntegrationServerName : public ::testing::Test {
 protected:
  static const pki_root& keys() { return shared_keys(); }

  // vx_command against `peer`; `name` empty leaves the variable unset.
  static process_result ask_requiring(const running_peer& peer, const std::string& name) {
    child_environment environment;
    if (name.empty()) environment.unset.push_back(vx_channel::server_name_variable);
    else environment.set[vx_channel::server_name_variable] = name;
    return run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, environment, 30s);
  }

  // The usual Failure of a refused handshake, with `reason` on standard error.
  static void expect_refused(const process_result& run, const running_peer& peer, const std::string& reason) {
    EXPECT_EQ(run.exit_status, 1) << run.err;
    const boost::json::value doc = parse_document(run.out);
    EXPECT_EQ(doc.at("result").as_int64(), 0);
    EXPECT_EQ(std::string(doc.at("resultBody").as_string()),
              "It looks like Velarion server process doesn't work now at host: " + peer.host());
    EXPECT_NE(run.err.find("The TLS handshake with " + peer.host() + " failed: certificate verify failed: " + reason),
              std::string::npos)
        << run.err;
  }
};

TEST_F(IntegrationServerName, ThePeerCertificateHoldsItsNamesAndAddresses) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  for (const char* name : {"", "localhost", "LocalHost", "127.0.0.1", "::1", "0:0::1"}) {
    const auto run = ask_requiring(peer, name);
    EXPECT_EQ(run.exit_status, 0) << name << ": " << run.out << run.err;
  }
  EXPECT_EQ(peer.received_requests().size(), 6u);
}

// Any certificate of the authority could stand in for the server: with a
// required name, one that does not hold it is refused before the request
// (and its password) is sent.
TEST_F(IntegrationServerName, ACertificateWithoutTheRequiredNameIsRefused) {
  const issued_certificate elsewhere(keys(), "/CN=localhost",
                                     std::string(server_extensions) + "DNS:elsewhere.invalid,IP:192.0.2.7");
  running_peer peer(keys(), single_reply_scenario("ok"), elsewhere.peer_arguments());

  // Without the variable (or with it empty) the chain alone decides.
  EXPECT_EQ(ask_requiring(peer, "").exit_status, 0);
  {
    child_environment empty;
    empty.set[vx_channel::server_name_variable] = "";
    EXPECT_EQ(run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, empty).exit_status, 0);
  }
  ASSERT_EQ(peer.received_requests().size(), 2u);

  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      // The subject's common name says localhost; only the alternative names count.
      {"localhost", "hostname mismatch: the certificate does not name localhost"},
      {"127.0.0.1", "IP address mismatch: the certificate does not name 127.0.0.1"},
      {"invalid", "hostname mismatch"},
      {"x.elsewhere.invalid", "hostname mismatch"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const auto run = ask_requiring(peer, r.name);
    expect_refused(run, peer, r.reason);
    EXPECT_NE(run.err.find(vx_channel::server_name_variable), std::string::npos) << run.err;
  }
  EXPECT_EQ(peer.received_requests().size(), 2u);

  for (const char* name : {"elsewhere.invalid", "ELSEWHERE.invalid", "192.0.2.7"}) {
    EXPECT_EQ(ask_requiring(peer, name).exit_status, 0) << name;
  }
}

}  // namespace
}  // namespace vx_test
