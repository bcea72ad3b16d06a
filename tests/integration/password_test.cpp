// The password given as "-" and read from a file, a descriptor, standard
// input or the terminal, end to end through the real vx_command and vxm_peer.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"
#include "tests/support/terminal.h"

namespace vx_test {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

const std::string password = "s3cr3t pass";
// The request line the peer must record: command, user, password and the extra argument joined by
// :PWD_SEPARATE:, so the password that reached the server is checked byte for byte.
const std::string expected_request = "LISTadmin:PWD_SEPARATE:" + password + ":PWD_SEPARATE:extra";

class IntegrationPassword : public ::testing::Test {
 protected:
  // Each test gets its own temporary directory for password files; the destructor removes it and
  // ignores errors.
  IntegrationPassword() : directory_(make_temp_directory("vx_password_")) {}
  ~IntegrationPassword() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  static const pki_root& keys() { return shared_keys(); }

  std::string file_with(const std::string& name, const std::string& content) const {
    const fs::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // The password argument is "-", which makes vx_command take it from one of the sources under
  // test instead of the command line.
  static std::vector<std::string> arguments(const running_peer& peer) {
    return {peer.host(), "LIST", "admin", "-", "extra"};
  }

  // The caller's variables are moved in first, so VELARION_ROOT and ASAN_OPTIONS always override
  // them; exitcode=86 keeps a sanitizer report from looking like the failure status 1.
  static child_environment environment_with(std::map<std::string, std::string> variables) {
    child_environment environment;
    environment.set = std::move(variables);
    environment.set["VELARION_ROOT"] = keys().path().string();
    environment.set["ASAN_OPTIONS"] = "exitcode=86";
    // Variables that are also set keep their new values.
    environment.unset = {"VX_COMMAND_PASSWORD_FILE", "VX_COMMAND_PASSWORD_FD", "QT_LOGGING_RULES"};
    return environment;
  }

  // Only valid against a peer that has seen no other request, since received_requests returns
  // every request recorded so far and must equal exactly one.
  static void expect_success_without_trace_of_password(const process_result& run, const running_peer& peer) {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(parse_document(run.out).at("result").as_int64(), 1) << run.out;
    EXPECT_EQ(peer.received_requests(), std::vector<std::string>{expected_request});
    // The trace must be on stderr, so the absent password shows masking and not an absent trace.
    EXPECT_NE(run.err.find("To server:"), std::string::npos) << "the trace is there, masked";
    EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
  }

  fs::path directory_;
};

TEST_F(IntegrationPassword, EachSourceCarriesThePasswordToTheServer) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  const std::string vx_command = build_dir() + "/vx_command";
  {
    SCOPED_TRACE("file");
    const auto run = run_process(vx_command, arguments(peer),
                                 environment_with({{"VX_COMMAND_PASSWORD_FILE", file_with("pw", password + "\n")}}));
    expect_success_without_trace_of_password(run, peer);
  }
  {
    SCOPED_TRACE("descriptor");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // not close-on-exec: the child inherits the read end
    // Writes the password and its newline, password.size() + 1 bytes, 12 for "s3cr3t pass", then
    // closes the write end so the child sees end of input after the line.
    ASSERT_EQ(::write(fds[1], (password + "\n").data(), password.size() + 1),
              static_cast<ssize_t>(password.size() + 1));
    ::close(fds[1]);
    const auto run = run_process(vx_command, arguments(peer),
                                 environment_with({{"VX_COMMAND_PASSWORD_FD", std::to_string(fds[0])}}));
    ::close(fds[0]);
    // The peer is shared with the file case, so its record now holds two requests and the newest
    // is checked.
    EXPECT_EQ(peer.received_requests().size(), 2u);
    EXPECT_EQ(peer.received_requests().back(), expected_request);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
  }
  {
    SCOPED_TRACE("standard input");
    // The password line is piped to standard input; no source variable is set.
    const auto run = run_process_with_input(vx_command, arguments(peer), password + "\n", environment_with({}));
    EXPECT_EQ(peer.received_requests().size(), 3u);
    EXPECT_EQ(peer.received_requests().back(), expected_request);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
  }
}

TEST_F(IntegrationPassword, FailuresAreFailureDocumentsAndSendNothing) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  const std::string missing = (directory_ / "missing").string();
  const std::string empty = file_with("empty", "");
  struct row {
    std::map<std::string, std::string> variables;
    std::string message;
  };
  // Each row sets one faulty source; the last sets none, so vx_command falls back to standard
  // input.
  const row rows[] = {
      {{{"VX_COMMAND_PASSWORD_FILE", missing}},
       "Cannot read the password file " + missing + ": No such file or directory"},
      {{{"VX_COMMAND_PASSWORD_FILE", empty}}, "The password file " + empty + " is empty"},
      {{{"VX_COMMAND_PASSWORD_FD", "97"}}, "The password descriptor 97 is not open"},
      {{{"VX_COMMAND_PASSWORD_FD", "five"}},
       "VX_COMMAND_PASSWORD_FD must be the number of an open file descriptor, not: five"},
      // Standard input is /dev/null here.
      {{}, "Standard input ended before a password line"},
  };
  for (const row& r : rows) {
    // Every row must fail with exit status 1 and a Failure document whose resultBody is exactly
    // the row's message.
    const auto run = run_process(build_dir() + "/vx_command", arguments(peer), environment_with(r.variables));
    EXPECT_EQ(run.exit_status, 1) << r.message;
    const json::value document = parse_document(run.out);
    EXPECT_EQ(document.at("result").as_int64(), 0);
    EXPECT_EQ(std::string(document.at("resultBody").as_string()), r.message);
  }
  {
    SCOPED_TRACE("an empty descriptor");
    int fds[2];
    // The write end is closed at once, so the child's first read of the descriptor gets end of
    // input.
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[1]);
    const auto run = run_process(build_dir() + "/vx_command", arguments(peer),
                                 environment_with({{"VX_COMMAND_PASSWORD_FD", std::to_string(fds[0])}}));
    ::close(fds[0]);
    EXPECT_EQ(run.exit_status, 1);
    // fds[0] is already closed here; only its number is needed for the expected message.
    EXPECT_EQ(std::string(parse_document(run.out).at("resultBody").as_string()),
              "The password descriptor " + std::to_string(fds[0]) + " gave no password (end of input)");
  }
  // Checked once after all failing runs: none of them may have reached the peer.
  EXPECT_TRUE(peer.received_requests().empty()) << "nothing is sent when the password cannot be read";
}

// The NUL-separated text of /proc/<pid>/<name>.
std::string proc_text(pid_t pid, const char* name) {
  // If the process has exited, the file cannot be opened and the result is empty.
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(IntegrationPassword, ProcessListOfARunningRequestHoldsNoPassword) {
  // The peer delays its reply by 3000 ms, which keeps vx_command alive while its /proc entries are
  // read.
  running_peer peer(keys(), R"({"entries": [{"match": "", "reply": "ok", "delay_ms": 3000}]})");
  const std::string file = file_with("pw", password + "\n");
  child_environment environment = environment_with({{"VX_COMMAND_PASSWORD_FILE", file}});
  environment.set["QT_LOGGING_RULES"] = "default.debug=false";
  background_process request(build_dir() + "/vx_command", arguments(peer), environment);

  // While the peer holds its answer back, the request is running.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Polls every 10 ms for up to 20 s until the peer records the request, which means the password
  // was already read.
  while (peer.received_requests().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(peer.received_requests(), std::vector<std::string>{expected_request});
  const std::string command_line = proc_text(request.pid(), "cmdline");
  const std::string environ_text = proc_text(request.pid(), "environ");
  ASSERT_FALSE(command_line.empty()) << "the request must still be running";
  // Arguments in cmdline are NUL-separated: "admin", "-" and "extra" with two NULs make 5 + 1 + 1
  // + 1 + 5 = 13 bytes, showing the password argument was "-".
  EXPECT_NE(command_line.find(std::string("admin\0-\0extra", 13)), std::string::npos) << command_line;
  EXPECT_EQ(command_line.find(password), std::string::npos);
  EXPECT_EQ(environ_text.find(password), std::string::npos);

  // The single document line comes once the peer's delayed reply arrives.
  const std::string document = request.read_line(20s);
  EXPECT_EQ(parse_document(document + "\n").at("result").as_int64(), 1) << document;
  // The end of its output is the end of the program; only then may stop() signal it.
  EXPECT_EQ(request.read_line(20s), "");
  EXPECT_EQ(request.stop(), 0);
}

// vx_command at a terminal, with exactly the variables of `environment`.
std::unique_ptr<terminal_process> at_terminal(const std::vector<std::string>& arguments,
                                              const child_environment& environment) {
  // Each set entry becomes a NAME=value string; the unset list is not used.
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment.set) variables.push_back(name + "=" + value);
  return std::make_unique<terminal_process>(build_dir() + "/vx_command", arguments, variables);
}

TEST_F(IntegrationPassword, TerminalPromptsAndReadsWithEchoOff) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  const auto terminal = at_terminal(arguments(peer), environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}));
  terminal_process& run = *terminal;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for("Password: ")) << run.output();
  EXPECT_FALSE(run.echo_on());
  ASSERT_TRUE(run.type(password + "\n"));
  const auto status = run.finish();
  ASSERT_TRUE(status.has_value()) << run.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << run.output();
  // Echo is off, so the typed password must not appear in the terminal output, though the result
  // document does.
  EXPECT_EQ(run.output().find(password), std::string::npos) << "echoed: " << run.output();
  EXPECT_NE(run.output().find(R"({"result":1,"resultBody":["ok"]})"), std::string::npos) << run.output();
  EXPECT_TRUE(run.echo_on()) << "echo is back after the password";
  EXPECT_EQ(peer.received_requests(), std::vector<std::string>{expected_request});
}

// Guards against a terminal left without echo when the user interrupts the prompt.
TEST_F(IntegrationPassword, InterruptAtThePromptRestoresEchoAndSendsNothing) {
  running_peer peer(keys(), single_reply_scenario("ok"));
  const auto terminal = at_terminal(arguments(peer), environment_with({}));
  terminal_process& run = *terminal;
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for("Password: ")) << run.output();
  ASSERT_FALSE(run.echo_on());
  // Part of a password is typed so the interrupt arrives in the middle of a read with echo off.
  ASSERT_TRUE(run.type("half"));
  ASSERT_TRUE(run.type("\x03"));  // the interrupt character: SIGINT to the foreground
  const auto status = run.finish();
  ASSERT_TRUE(status.has_value()) << run.output();
  // The process must die of SIGINT itself, and echo must be back on afterwards.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << run.output();
  EXPECT_TRUE(run.echo_on());
  EXPECT_TRUE(peer.received_requests().empty());
}

}  // namespace
}  // namespace vx_test
