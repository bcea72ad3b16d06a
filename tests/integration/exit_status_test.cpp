// The exit statuses end to end: every class of outcome reached through the
// reference peer or a hostile stand-in for it, each run once by default and
// once with VX_COMMAND_EXIT_STATUS=detailed. The default status stays 0 or
// 1, the detailed one names the class, and nothing else differs: the same
// document, byte for byte, and the same standard error.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/loopback.h"
#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;

const char statuses_variable[] = "VX_COMMAND_EXIT_STATUS";

// The detailed statuses, as scripts compare against them.
constexpr int success = 0;
constexpr int server_refused = 1;
constexpr int usage = 64;
constexpr int output_failed = 74;
constexpr int not_reached = 75;
constexpr int channel_refused = 76;
constexpr int outcome_unknown = 77;

// One run of vx_command: its arguments, the variables it adds, its standard
// input (none: /dev/null), whether its standard output is /dev/full, and the
// installation root (the shared keys unless given).
struct invocation {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> variables = {};
  std::optional<std::string> input = std::nullopt;
  bool full_output = false;
  std::string root = {};
};

process_result invoke(const invocation& call, const char* statuses) {
  child_environment environment;
  environment.set = call.variables;
  environment.set["VELARION_ROOT"] = call.root.empty() ? shared_keys().path().string() : call.root;
  // A sanitizer report must never pass for one of the statuses.
  environment.set["ASAN_OPTIONS"] = "exitcode=86:verify_asan_link_order=0";
  for (const char* name : {"VX_COMMAND_PASSWORD_FILE", "VX_COMMAND_PASSWORD_FD", "VX_COMMAND_JOBS",
                           "VX_COMMAND_SERVER_NAME", "QT_LOGGING_RULES"}) {
    if (call.variables.count(name) == 0) environment.unset.push_back(name);
  }
  for (const char* name : {"VX_COMMAND_TIMEOUT", "VX_COMMAND_CONNECT_TIMEOUT"}) {
    // Every case ends by itself well within the test's bound.
    if (call.variables.count(name) == 0) environment.set[name] = "20";
  }
  if (statuses != nullptr) {
    environment.set[statuses_variable] = statuses;
  } else {
    environment.unset.push_back(statuses_variable);
  }
  const std::string program = build_dir() + "/vx_command";
  if (!call.full_output) return run_process_with_input(program, call.arguments, call.input, environment, 60s);
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" > /dev/full", program};
  shell.insert(shell.end(), call.arguments.begin(), call.arguments.end());
  return run_process_with_input("/bin/sh", shell, call.input, environment, 60s);
}

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Runs `call` by default and with the detailed statuses: the same standard
// output and error both ways, the status 1 (0 for success) by default and
// `detailed` with the opt-in. The default run, for further checks.
process_result expect_statuses(const invocation& call, int detailed) {
  const process_result plain = invoke(call, nullptr);
  const process_result chosen = invoke(call, "detailed");
  EXPECT_FALSE(plain.timed_out || chosen.timed_out) << "vx_command did not end by itself";
  EXPECT_EQ(plain.exit_status, detailed == success ? 0 : 1) << plain.out << plain.err;
  EXPECT_EQ(chosen.exit_status, detailed) << chosen.out << chosen.err;
  EXPECT_EQ(chosen.out, plain.out) << "the document is the same";
  // The request's trace and the exchange's hints come from two threads, so
  // their order may differ from run to run; each line is the same.
  EXPECT_EQ(sorted_lines(chosen.err), sorted_lines(plain.err)) << "standard error is the same";
  return plain;
}

std::vector<std::string> request(const std::string& host, const std::string& message) {
  return {host, message, "admin", "secret"};
}

class IntegrationExitStatus : public ::testing::Test {
 protected:
  static const pki_root& keys() { return shared_keys(); }
};

// The server got the request: its answer decides, unless the answer is not
// whole or not understood.
TEST_F(IntegrationExitStatus, ServerReached) {
  running_peer peer(keys(), R"({"entries": [
      {"match": "KILL TASK:", "reply": "TASK WAS KILLED"},
      {"match": "MOVE:", "reply": "ALL MOVE META TASKS ADDED TO QUEUE"},
      {"match": "WRONG:", "reply": "WRONG TASK ID"},
      {"match": "UNKNOWN:", "reply": "UNKNOWN REQUEST"},
      {"match": "BROKEN:", "reply": "LOOK CATALOG", "payload": {"raw_body": "not an archive"}},
      {"match": "CUT:", "reply": "LOOK CATALOG", "payload": {"raw_body": "22 serialization::archive 19 1 0 2 b1",
                                                               "cut_body_at": 10}},
      {"match": "LACKING:", "reply": "SEND FILE LISTING", "payload": {"tree": {"Files": [{"filename": "/a"}]}}},
      {"match": "CLOSE:", "action": "close"},
      {"match": "SILENT:", "action": "never_answer"}
  ]})");
  const struct row {
    const char* message;
    int detailed;
    const char* document;  // the start of its resultBody
    std::map<std::string, std::string> variables;
  } rows[] = {
      {"KILL TASK:", success, "Task was killed", {}},
      {"MOVE:", success, "All tasks of moving metadata", {}},
      {"WRONG:", server_refused, "There is no task in the task queue", {}},
      // The server answered, in words that no row knows: whether it did
      // what was asked cannot be told.
      {"UNKNOWN:", outcome_unknown, "We don't know how to parse this server response:  UNKNOWN REQUEST", {}},
      {"BROKEN:", outcome_unknown, "We don't know how to parse this server response:  _read_failed_", {}},
      {"CUT:", outcome_unknown, "We don't know how to parse this server response:  _read_failed_", {}},
      {"LACKING:", outcome_unknown, "A node of the payload file_listing lacks the key", {}},
      {"CLOSE:", outcome_unknown, "It looks like Velarion server process doesn't work now at host: ", {}},
      {"SILENT:", outcome_unknown, "No answer came from Velarion server at host ", {{"VX_COMMAND_TIMEOUT", "1"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    const auto run = expect_statuses({request(peer.host(), r.message), r.variables}, r.detailed);
    EXPECT_NE(run.out.find(std::string("\"resultBody\":\"") + r.document), std::string::npos) << run.out;
  }
  EXPECT_EQ(peer.received_requests().size(), 2 * std::size(rows)) << "every request reached the peer";
}

// Nothing reached the server: where it stopped tells whether a retry can help.
TEST_F(IntegrationExitStatus, NothingSent) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  pki_root other;
  running_peer stranger(keys(), single_reply_scenario("TASK WAS KILLED"),
                        {"--cert", other.file("keys/peer/peerCert.crt"), "--key", other.file("keys/peer/peerKey.key")});
  running_peer doubter(keys(), single_reply_scenario("TASK WAS KILLED"),
                       {"--ca", other.file("keys/rootCA/serverRootCACert.crt")});
  const silent_listener silent;
  const temp_root keyless;
  const std::map<std::string, std::string> hanging = {{"LD_PRELOAD", VX_TEST_HANGING_RESOLVER}};
  const auto with = [](std::map<std::string, std::string> variables, std::map<std::string, std::string> more) {
    variables.insert(more.begin(), more.end());
    return variables;
  };
  const struct row {
    const char* name;
    invocation call;
    int detailed;
  } rows[] = {
      // The server was not reached: later may go better.
      {"refused port", {request(refused_host(), "KILL TASK:")}, not_reached},
      {"unknown name", {request("no-such-host.invalid:4711", "KILL TASK:")}, not_reached},
      {"resolver past the connect bound",
       {request("a.unanswered.invalid:4711", "KILL TASK:"), with(hanging, {{"VX_COMMAND_CONNECT_TIMEOUT", "1"}})},
       not_reached},
      {"resolver past the whole bound",
       {request("a.unanswered.invalid:4711", "KILL TASK:"),
        with(hanging, {{"VX_COMMAND_TIMEOUT", "1"}, {"VX_COMMAND_CONNECT_TIMEOUT", "0"}})},
       not_reached},
      {"handshake past the connect bound",
       {request(silent.host(), "KILL TASK:"), {{"VX_COMMAND_CONNECT_TIMEOUT", "1"}}},
       not_reached},
      {"handshake past the whole bound",
       {request(silent.host(), "KILL TASK:"), {{"VX_COMMAND_TIMEOUT", "1"}, {"VX_COMMAND_CONNECT_TIMEOUT", "0"}}},
       not_reached},
      // The secure channel was refused: a retry will not mend it.
      {"server certificate from another authority", {request(stranger.host(), "KILL TASK:")}, channel_refused},
      {"client certificate that the server refuses", {request(doubter.host(), "KILL TASK:")}, channel_refused},
      {"server name that the certificate lacks",
       {request(peer.host(), "KILL TASK:"), {{"VX_COMMAND_SERVER_NAME", "elsewhere.invalid"}}},
       channel_refused},
      // What the caller gave cannot be used.
      {"port out of range", {request("127.0.0.1:99999", "KILL TASK:")}, usage},
      {"no port and no services entry",
       {request("127.0.0.1", "KILL TASK:"), {{"LD_PRELOAD", VX_TEST_SERVICELESS_RESOLVER}}},
       usage},
      {"bad time bound", {request(peer.host(), "KILL TASK:"), {{"VX_COMMAND_TIMEOUT", "soon"}}}, usage},
      {"missing key files", {request(peer.host(), "KILL TASK:"), {}, std::nullopt, false, keyless.path().string()},
       usage},
      {"password file missing",
       {{peer.host(), "KILL TASK:", "admin", "-"}, {{"VX_COMMAND_PASSWORD_FILE", "/nonexistent/password"}}},
       usage},
      {"password from nowhere", {{peer.host(), "KILL TASK:", "admin", "-"}}, usage},
      {"wrong argument count", {{peer.host(), "KILL TASK:", "admin"}}, usage},
      {"unknown option", {{"--verbose", peer.host(), "KILL TASK:", "admin", "secret"}}, usage},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_statuses(r.call, r.detailed);
  }
  EXPECT_TRUE(peer.received_requests().empty());
  EXPECT_TRUE(stranger.received_requests().empty());
  EXPECT_TRUE(doubter.received_requests().empty());
}

// A document that cannot be written outranks what it would have said: the
// caller has nothing to read, and standard error says whether the request
// was sent.
TEST_F(IntegrationExitStatus, DocumentNotWritten) {
  running_peer peer(keys(), R"({"entries": [
      {"match": "KILL TASK:", "reply": "TASK WAS KILLED"},
      {"match": "", "reply": "WRONG TASK ID"}
  ]})");
  const struct row {
    const char* name;
    invocation call;
    const char* said;
  } rows[] = {
      {"success", {request(peer.host(), "KILL TASK:"), {}, std::nullopt, true}, "(the request itself was sent)"},
      {"refused by the server", {request(peer.host(), "WRONG:"), {}, std::nullopt, true},
       "(the request itself was sent)"},
      // It said that the request was sent.
      {"not reached", {request(refused_host(), "KILL TASK:"), {}, std::nullopt, true},
       "(the request was not sent)"},
      {"bad setting", {request(peer.host(), "KILL TASK:"), {{"VX_COMMAND_TIMEOUT", "soon"}}, std::nullopt, true},
       "(the request was not sent)"},
      {"batch", {{"--batch", peer.host(), "admin", "secret"}, {}, "[\"KILL TASK:\", 1]\n", true},
       "(the request itself was sent)"},
      {"version", {{"--version"}, {}, std::nullopt, true}, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto run = expect_statuses(r.call, output_failed);
    if (r.said != nullptr) {
      EXPECT_NE(run.err.find("No space left on device " + std::string(r.said)), std::string::npos) << run.err;
    }
  }
}

// Only "detailed" asks for the detailed statuses; any other value is refused
// with a document that names the variable, before anything else is done
// (the password is not even asked for), and the refusal's status is usage.
TEST_F(IntegrationExitStatus, AValueOtherThanDetailedIsRefused) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const auto refused = [&](const std::string& value, const std::vector<std::string>& arguments) {
    SCOPED_TRACE(value);
    const auto run = invoke({arguments}, value.c_str());
    EXPECT_EQ(run.exit_status, usage) << run.err;
    EXPECT_EQ(run.out, R"({"result":0,"resultBody":"VX_COMMAND_EXIT_STATUS must be detailed or empty, not: )" +
                           value + "\"}\n");
    EXPECT_EQ(run.err, "") << "nothing was traced or asked";
  };
  for (const std::string value : {"Detailed", "detailed ", "1", "yes", "plain"}) {
    refused(value, request(peer.host(), "KILL TASK:"));
  }
  refused("DETAILED", {peer.host(), "KILL TASK:", "admin", "-"});
  refused("detail", {"--batch", peer.host(), "admin", "secret"});
  EXPECT_TRUE(peer.received_requests().empty());

  // Empty is the default.
  const auto run = invoke({request(refused_host(), "KILL TASK:")}, "");
  EXPECT_EQ(run.exit_status, 1) << run.err;
}

// A batch exits with the most severe class of its documents: a lost document
// above a request of unknown outcome, above a refused channel, above a
// refused line, above a server not reached, above a server's no.
TEST_F(IntegrationExitStatus, BatchTakesTheMostSevereClass) {
  running_peer peer(keys(), R"({"entries": [
      {"match": "KILL TASK:", "reply": "TASK WAS KILLED"},
      {"match": "WRONG:", "reply": "WRONG TASK ID"},
      {"match": "UNKNOWN:", "reply": "UNKNOWN REQUEST"}
  ]})");
  pki_root other;
  running_peer stranger(keys(), single_reply_scenario("TASK WAS KILLED"),
                        {"--cert", other.file("keys/peer/peerCert.crt"), "--key", other.file("keys/peer/peerKey.key")});
  const std::string refused = refused_host();
  const std::string kill = "[\"KILL TASK:\", 1]\n";
  const std::string wrong = "[\"WRONG:\", 2]\n";
  const std::string unknown = "[\"UNKNOWN:\", 3]\n";
  const std::string bad_line = "[17]\n";
  const auto batch = [](const std::string& host, const std::string& input) {
    return invocation{{"--batch", host, "admin", "secret"}, {}, input};
  };
  const struct row {
    const char* name;
    invocation call;
    int detailed;
  } rows[] = {
      {"all done", batch(peer.host(), kill + kill), success},
      {"a server's no", batch(peer.host(), kill + wrong + kill), server_refused},
      {"not reached", batch(refused, kill + kill), not_reached},
      {"a refused line above not reached", batch(refused, kill + bad_line), usage},
      {"a refused line above a server's no", batch(peer.host(), wrong + bad_line + kill), usage},
      {"a refused channel above a refused line", batch(stranger.host(), bad_line + kill), channel_refused},
      {"unknown above all the rest", batch(peer.host(), unknown + wrong + bad_line + kill), outcome_unknown},
      {"no requests at all", batch(peer.host(), "\n\n"), success},
      {"a bad setting before the start",
       invocation{{"--batch", peer.host(), "admin", "secret"}, {{"VX_COMMAND_JOBS", "0"}}, kill},
       usage},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_statuses(r.call, r.detailed);
  }
  EXPECT_TRUE(stranger.received_requests().empty());

  // Standard input closed: the batch cannot start, and says so.
  const std::vector<std::string> shell = {"-c", "exec \"$0\" --batch \"$1\" admin secret <&-",
                                          build_dir() + "/vx_command", peer.host()};
  child_environment environment;
  environment.set["VELARION_ROOT"] = keys().path().string();
  environment.unset.push_back(statuses_variable);
  EXPECT_EQ(run_process("/bin/sh", shell, environment).exit_status, 1);
  environment.unset.clear();
  environment.set[statuses_variable] = "detailed";
  EXPECT_EQ(run_process("/bin/sh", shell, environment).exit_status, usage);
}

}  // namespace
}  // namespace vx_test
