// vxm_peer's command line as a user types it: each refusal names the option,
// the value and what is wanted, and no message leaks a library's source path.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class IntegrationPeerOptions : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // vxm_peer with the shared keys; at most 20 s.
  static process_result run_peer(const std::vector<std::string>& arguments) {
    child_environment environment;
    environment.set["VELARION_ROOT"] = shared_keys().path().string();
    return run_process(build_dir() + "/vxm_peer", arguments, environment, 20s);
  }

  // The first line of standard error.
  static std::string first_line(const process_result& run) { return run.err.substr(0, run.err.find('\n')); }

  fs::path directory_ = make_temp_directory("vx_peer_options_");
};

// A bad value printed the usage without naming the option; a host name for
// --listen said "Invalid argument [system:22]".
TEST_F(IntegrationPeerOptions, RefusedOptionsAreNamedBeforeTheUsage) {
  const std::string scenario = (directory_ / "s.json").string();
  std::ofstream(scenario) << single_reply_scenario("ok");
  struct row {
    std::vector<std::string> arguments;
    std::string message;
  };
  const row rows[] = {
      {{"--port", "70000"}, "--port 70000: not a port number from 0 to 65535"},
      {{"--port", "-1"}, "--port -1: not a port number from 0 to 65535"},
      {{"--deadline", "1.5"}, "--deadline 1.5: not a whole number of seconds from 0 to 86400"},
      {{"--max-sessions", "0"}, "--max-sessions 0: not a whole number from 1 to 100000"},
      {{"--max-sessions", "100001"}, "--max-sessions 100001: not a whole number from 1 to 100000"},
      {{"--listen", "localhost"},
       "--listen localhost: not an IP address such as 127.0.0.1 or ::1 (names are not looked up)"},
      {{"--resumption", "yes"}, "--resumption yes: neither on, off nor fail"},
      {{"--colour", "on"}, "unknown option --colour"},
      {{"--record"}, "--record needs a value"},
  };
  for (const row& r : rows) {
    std::vector<std::string> arguments{"--scenario", scenario};
    arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
    const auto run = run_peer(arguments);
    EXPECT_EQ(run.exit_status, 2) << r.message;
    EXPECT_EQ(first_line(run), "vxm_peer: " + r.message);
    EXPECT_NE(run.err.find("Usage: vxm_peer --scenario FILE"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const auto without = run_peer({"--port", "0"});
  EXPECT_EQ(without.exit_status, 2);
  EXPECT_EQ(first_line(without), "vxm_peer: --scenario FILE is missing");
}

// "--scenario DIRECTORY" said "incomplete JSON [boost.json:3 at ...]", a JSON
// fault named the parser's source file, a port in use a path under
// /usr/include, and a misspelt field was taken silently.
TEST_F(IntegrationPeerOptions, FaultsOfFilesAndPortsSayWhereTheyAre) {
  running_peer taken(shared_keys(), single_reply_scenario("ok"));
  const fs::path bad_json = directory_ / "bad.json";
  std::ofstream(bad_json) << "{\"entries\": [\n  {\"match\": \"x\" \"reply\": \"y\"}\n]}\n";
  const fs::path misspelt = directory_ / "misspelt.json";
  std::ofstream(misspelt) << R"({"entries": [{"match": "SLOW", "reply": "ok", "delay": 2000}]})";
  const fs::path endless = directory_ / "endless.json";
  std::ofstream(endless) << R"({"entries": [{"match": "", "reply": "X", "payload": {"raw_body_file": "/dev/zero"}}]})";
  const std::string good = (directory_ / "s.json").string();
  std::ofstream(good) << single_reply_scenario("ok");
  const std::string port = std::to_string(taken.port());
  struct row {
    std::vector<std::string> arguments;
    std::string message;
  };
  const row rows[] = {
      {{"--scenario", directory_.string()}, "--scenario " + directory_.string() + ": a directory, not a scenario file"},
      {{"--scenario", bad_json.string()}, "--scenario " + bad_json.string() + ": line 2, column 17: syntax error"},
      {{"--scenario", misspelt.string()},
       "--scenario " + misspelt.string() + R"(: entry 1 (match "SLOW"): unknown field "delay" (known: match, )"
       R"(reply, action, delay_ms, close_after_reply, payload))"},
      {{"--scenario", endless.string()},
       "--scenario " + endless.string() + R"(: entry 1 (match ""): payload: "raw_body_file" /dev/zero: )"
       "not a regular file"},
      {{"--scenario", good, "--port", port},
       "--listen 127.0.0.1 --port " + port + ": cannot bind: Address already in use"},
  };
  for (const row& r : rows) {
    const auto run = run_peer(r.arguments);
    EXPECT_FALSE(run.timed_out) << r.message;
    EXPECT_EQ(run.exit_status, 1) << r.message;
    EXPECT_EQ(run.err, "vxm_peer: " + r.message + "\n");
    EXPECT_EQ(run.out, "") << "a port printed: " << r.message;
  }
}

}  // namespace
}  // namespace vx_test
