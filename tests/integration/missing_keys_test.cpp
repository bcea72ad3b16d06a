// vx_command where its key files are missing: the message says where they
// were looked for and how to get keys when the user named no root.

#include <filesystem>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;

// The message of the Failure document of a run that loads no keys (the port
// is never reached).
std::string failure_without_keys(const child_environment& environment) {
  const auto run = run_process(build_dir() + "/vx_command", {"127.0.0.1:1", "M", "u", "p"}, environment, 20s);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  const boost::json::value doc = parse_document(run.out);
  EXPECT_EQ(doc.at("result").as_int64(), 0);
  return std::string(doc.at("resultBody").as_string());
}

// Without VELARION_ROOT a missing key file only said "No such file or
// directory", leaving a newcomer to guess the variable and the PKI command.
TEST(IntegrationMissingKeys, WithoutARootTheMessageNamesTheVariableAndTheCommand) {
  const std::string authority = "/opt/velarion/keys/rootCA/serverRootCACert.crt";
  std::error_code error;
  if (std::filesystem::exists("/opt/velarion", error) || error) {
    GTEST_SKIP() << "this host has an installation root at /opt/velarion";
  }
  child_environment environment;
  environment.unset = {"VELARION_ROOT"};
  EXPECT_EQ(failure_without_keys(environment),
            "Unable to load the key file " + authority +
                ": No such file or directory (VELARION_ROOT is not set, so the keys are looked for below "
                "/opt/velarion: set it to the installation root that holds them, or make development keys with "
                "vx_dev_pki)");
}

// A root the user chose is taken as meant: the message stays plain.
TEST(IntegrationMissingKeys, UnderAChosenRootTheMessageStaysPlain) {
  const temp_root root;
  child_environment environment;
  environment.set["VELARION_ROOT"] = root.path().string();
  EXPECT_EQ(failure_without_keys(environment),
            "Unable to load the key file " + (root.path() / "keys/rootCA/serverRootCACert.crt").string() +
                ": No such file or directory");
}

}  // namespace
}  // namespace vx_test
