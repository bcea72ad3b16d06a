// The client's key files end to end: what vx_command does with key files it
// cannot use.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;

class IntegrationKeyFiles : public ::testing::Test {
 protected:
  // The message of the Failure document, checked to be one.
  static std::string failure_message(const process_result& run) {
    EXPECT_FALSE(run.timed_out) << "vx_command did not end by itself";
    EXPECT_EQ(run.exit_status, 1) << run.err;
    const boost::json::value doc = parse_document(run.out);
    EXPECT_EQ(doc.at("result").as_int64(), 0);
    return std::string(doc.at("resultBody").as_string());
  }
};

// An encrypted key once prompted for a pass phrase: on the terminal, where it
// waited for ever, or without one on standard error.
TEST_F(IntegrationKeyFiles, EncryptedKeyIsRefusedWithoutAPrompt) {
  pki_root root;
  const std::string key = root.file("keys/vxm/vxmKey.key");
  const auto encrypted = run_process("/usr/bin/openssl", {"pkey", "-in", key, "-aes256", "-passout",
                                                          "pass:a phrase", "-out", key + ".new"});
  ASSERT_EQ(encrypted.exit_status, 0) << encrypted.err;
  std::filesystem::rename(key + ".new", key);
  running_peer peer(root, single_reply_scenario("ok"));
  const std::string expected =
      "Unable to load the key file " + key + ": the key is encrypted with a pass phrase, which is never asked for";

  const auto run = run_vx_command(root.path(), {peer.host(), "M", "u", "p"}, {}, 20s);
  EXPECT_EQ(failure_message(run), expected);
  EXPECT_EQ(run.err.find("pass phrase:"), std::string::npos) << run.err;

  // The same with a controlling terminal.
  if (std::filesystem::exists("/usr/bin/script")) {
    child_environment environment;
    environment.set["VELARION_ROOT"] = root.path().string();
    const auto on_terminal = run_process(
        "/usr/bin/script",
        {"-qec", build_dir() + "/vx_command " + peer.host() + " M u p", "/dev/null"}, environment, 20s);
    EXPECT_FALSE(on_terminal.timed_out) << "vx_command waited on the terminal";
    EXPECT_NE(on_terminal.out.find("never asked for"), std::string::npos) << on_terminal.out;
    EXPECT_EQ(on_terminal.out.find("pass phrase:"), std::string::npos) << on_terminal.out;
  }
  EXPECT_TRUE(peer.received_requests().empty());
}

// A private key that the group or others could read was used without a word,
// by the client and by the peer alike.
TEST_F(IntegrationKeyFiles, KeysThatOthersMayReadAreUsedWithAWarning) {
  pki_root root;
  const std::string client_key = root.file("keys/vxm/vxmKey.key");
  const std::string peer_key = root.file("keys/peer/peerKey.key");
  const auto warnings_in = [](const std::string& text) {
    std::size_t count = 0;
    for (auto at = text.find("Warning: the private key"); at != std::string::npos;
         at = text.find("Warning: the private key", at + 1)) {
      ++count;
    }
    return count;
  };
  {
    ASSERT_EQ(::chmod(client_key.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(peer_key.c_str(), 0604), 0);
    running_peer peer(root, single_reply_scenario("ok"));
    const auto run = run_vx_command(root.path(), {peer.host(), "M", "u", "p"}, {}, 20s);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_EQ(warnings_in(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("Warning: the private key " + client_key + " has mode 0640"), std::string::npos)
        << run.err;
    EXPECT_EQ(warnings_in(peer.log()), 1u) << peer.log();
    EXPECT_NE(peer.log().find("vxm_peer: Warning: the private key " + peer_key + " has mode 0604"),
              std::string::npos)
        << peer.log();
    EXPECT_EQ(peer.received_requests().size(), 1u);
  }
  // Private modes are quiet.
  ASSERT_EQ(::chmod(client_key.c_str(), 0400), 0);
  ASSERT_EQ(::chmod(peer_key.c_str(), 0600), 0);
  running_peer peer(root, single_reply_scenario("ok"));
  const auto run = run_vx_command(root.path(), {peer.host(), "M", "u", "p"}, {}, 20s);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(warnings_in(run.err), 0u) << run.err;
  EXPECT_EQ(warnings_in(peer.log()), 0u) << peer.log();
}

// A key file that was a FIFO blocked vx_command in open() past every bound.
TEST_F(IntegrationKeyFiles, KeyFilesThatAreNotRegularFilesAreRefused) {
  pki_root root;
  for (const char* relative :
       {"keys/vxm/vxmKey.key", "keys/vxm/vxmCert.crt", "keys/rootCA/serverRootCACert.crt"}) {
    const std::string path = root.file(relative);
    std::ostringstream saved;
    saved << std::ifstream(path).rdbuf();
    for (const bool fifo : {true, false}) {
      std::filesystem::remove(path);
      if (fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      } else {
        std::filesystem::create_directory(path);
      }
      const auto run = run_vx_command(root.path(), {"127.0.0.1:1", "M", "u", "p"}, {}, 20s);
      EXPECT_EQ(failure_message(run), "Unable to load the key file " + path + ": not a regular file")
          << (fifo ? "FIFO" : "directory");
      std::filesystem::remove(path);
    }
    std::ofstream(path) << saved.str();
  }
}

}  // namespace
}  // namespace vx_test
