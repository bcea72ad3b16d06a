// vx_command --batch end to end against the reference peer: order, failures
// per line, the password read once, session resumption, interruption and
// bounded memory.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

const std::string password = "b4tch pass";

class IntegrationBatch : public ::testing::Test {
 protected:
  IntegrationBatch() : directory_(make_temp_directory("vx_batch_")) {}
  ~IntegrationBatch() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  static const pki_root& keys() { return shared_keys(); }

  static child_environment environment_with(std::map<std::string, std::string> variables) {
    child_environment environment;
    environment.set = std::move(variables);
    environment.set["VELARION_ROOT"] = keys().path().string();
    // A small quarantine keeps a sanitizer build's memory near the program's own.
    environment.set["ASAN_OPTIONS"] = "exitcode=86:quarantine_size_mb=1";
    environment.unset = {"VX_COMMAND_PASSWORD_FILE", "VX_COMMAND_PASSWORD_FD", "QT_LOGGING_RULES",
                         "VX_COMMAND_JOBS", "VX_COMMAND_TIMEOUT", "VX_COMMAND_CONNECT_TIMEOUT"};
    return environment;
  }

  static process_result batch(const running_peer& peer, const std::string& input,
                              std::map<std::string, std::string> variables = {},
                              const std::string& password_argument = password) {
    return run_process_with_input(build_dir() + "/vx_command", {"--batch", peer.host(), "admin", password_argument},
                                  input, environment_with(std::move(variables)), 60s);
  }

  std::string file_with(const std::string& name, const std::string& content) const {
    const fs::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), 0600);
    return path.string();
  }

  fs::path directory_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether each recorded request resumed a TLS session, in order.
std::vector<bool> resumptions(const running_peer& peer) {
  std::vector<bool> resumed;
  std::ifstream record(peer.record_path());
  for (std::string line; std::getline(record, line);) resumed.push_back(json::parse(line).at("resumed").as_bool());
  return resumed;
}

std::string request_of(const std::string& message, const std::string& argument) {
  return message + "admin:PWD_SEPARATE:" + password + ":PWD_SEPARATE:" + argument;
}

// `count` lines "KILL TASK:" with the task numbers 0, 1, ...
std::string kill_task_lines(int count) {
  std::string input;
  for (int i = 0; i < count; ++i) input += "[\"KILL TASK:\", \"" + std::to_string(i) + "\"]\n";
  return input;
}

// The requests that kill_task_lines(count) sends, in order.
std::vector<std::string> kill_task_requests(int count) {
  std::vector<std::string> sent;
  for (int i = 0; i < count; ++i) sent.push_back(request_of("KILL TASK:", std::to_string(i)));
  return sent;
}

TEST_F(IntegrationBatch, DocumentsKeepInputOrderWhileRepliesComeOutOfOrder) {
  // Earlier requests are answered later, so four in flight finish in reverse.
  running_peer peer(keys(), R"({"entries": [
      {"match": "SLOW", "reply": "TASK WAS KILLED", "delay_ms": 600},
      {"match": "MEDIUM", "reply": "TASK WAS KILLED", "delay_ms": 300},
      {"match": "LOOK CATALOG:", "reply": "LOOK CATALOG", "payload": {"catalog": ["/a", "/a/b", "/a/c"]}},
      {"match": "", "reply": "TASK WAS KILLED"}]})");
  const std::string input =
      "[\"SLOW\", \"1\"]\n"
      "[\"MEDIUM\", \"2\"]\n"
      "\n"
      "{\"not\": \"an array\"}\n"
      "[\"LOOK CATALOG:\", \"/a\"]\n"
      "[\"FAST\", \"3\"]\n";
  const auto run = batch(peer, input, {{"VX_COMMAND_JOBS", "4"}});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 1) << "one line was no request" << run.err;
  const auto documents = lines_of(run.out);
  ASSERT_EQ(documents.size(), 5u) << run.out;
  // The three plain replies, as single runs print them: the message tells
  // them apart by request text only, so their documents are equal; the
  // requests' order shows in the trace.
  for (const std::size_t i : {0u, 1u, 4u}) {
    EXPECT_EQ(json::parse(documents[i]).at("result").as_int64(), 1) << documents[i];
  }
  EXPECT_EQ(documents[2], R"({"result":0,"resultBody":"line 4: not a JSON array of strings with the message first"})");
  EXPECT_EQ(documents[3], R"({"result":1,"resultBody":["/a/b","/a/c"]})");

  std::vector<std::string> traced;
  for (const std::string& line : lines_of(run.err)) {
    if (line.rfind("To server:", 0) == 0) traced.push_back(line);
  }
  EXPECT_EQ(traced, (std::vector<std::string>{R"(To server:  "SLOWusername:PWD_SEPARATE:******:PWD_SEPARATE:1")",
                                              R"(To server:  "MEDIUMusername:PWD_SEPARATE:******:PWD_SEPARATE:2")",
                                              R"(To server:  "LOOK CATALOG:username:PWD_SEPARATE:******:PWD_SEPARATE:/a")",
                                              R"(To server:  "FASTusername:PWD_SEPARATE:******:PWD_SEPARATE:3")"}))
      << run.err;
  // Each request's trace stays whole: its reply trace follows its request trace.
  const auto err = lines_of(run.err);
  for (std::size_t i = 0; i < err.size(); ++i) {
    if (err[i].rfind("To server:", 0) == 0) {
      ASSERT_LT(i + 1, err.size());
      EXPECT_EQ(err[i + 1].rfind("From server:", 0), 0u) << run.err;
    }
  }
  EXPECT_EQ(run.err.find(password), std::string::npos);
  EXPECT_EQ(peer.received_requests().size(), 4u);
}

TEST_F(IntegrationBatch, OneAfterAnotherEveryHandshakeAfterTheFirstResumes) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const std::string input = kill_task_lines(5);
  const auto run = batch(peer, input);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(lines_of(run.out), std::vector<std::string>(5, R"({"result":1,"resultBody":"Task was killed"})"));
  EXPECT_EQ(peer.received_requests(), kill_task_requests(5)) << "strictly in input order with one job";
  EXPECT_EQ(resumptions(peer), (std::vector<bool>{false, true, true, true, true}));

  // A server that refuses resumption gets full handshakes that work.
  running_peer refusing(keys(), single_reply_scenario("TASK WAS KILLED"), {"--resumption", "off"});
  const auto full = batch(refusing, input, {{"VX_COMMAND_JOBS", "2"}});
  EXPECT_EQ(full.exit_status, 0) << full.err;
  EXPECT_EQ(lines_of(full.out).size(), 5u);
  EXPECT_EQ(resumptions(refusing), std::vector<bool>(5, false));
}

// Guards the retry: a handshake that fails because a session was offered is
// made once more in full, and no request reaches the server twice.
TEST_F(IntegrationBatch, HandshakeFailingOverAnOfferedSessionIsRetriedInFullOnce) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"), {"--resumption", "fail"});
  const auto run = batch(peer, kill_task_lines(3));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(lines_of(run.out), std::vector<std::string>(3, R"({"result":1,"resultBody":"Task was killed"})"));
  EXPECT_EQ(peer.received_requests(), kill_task_requests(3));
  EXPECT_EQ(resumptions(peer), std::vector<bool>(3, false));
}

TEST_F(IntegrationBatch, ServerGoingAwayGivesEveryLaterRequestItsFailure) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  // The second and third lines come only once the test has stopped the peer.
  const std::string marker = (directory_ / "stopped").string();
  const std::string script =
      "{ echo '[\"KILL TASK:\", \"1\"]'; i=0; while [ ! -e \"$1\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done;"
      " echo '[\"KILL TASK:\", \"2\"]'; echo '[\"KILL TASK:\", \"3\"]'; } | \"$0\" --batch \"$2\" admin \"$3\"";
  background_process run("/bin/sh", {"-c", script, build_dir() + "/vx_command", marker, peer.host(), password},
                         environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}));
  EXPECT_EQ(run.read_line(30s), R"({"result":1,"resultBody":"Task was killed"})");
  peer.stop();
  std::ofstream(marker) << "";
  const std::string gone =
      R"({"result":0,"resultBody":"It looks like Velarion server process doesn't work now at host: )" + peer.host() +
      "\"}";
  EXPECT_EQ(run.read_line(30s), gone);
  EXPECT_EQ(run.read_line(30s), gone);
  EXPECT_EQ(run.read_line(30s), "") << "the batch ends after its input";
  EXPECT_EQ(run.stop(), 1);
}

TEST_F(IntegrationBatch, PasswordIsReadOnceFromItsSourceAndNeverTraced) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const std::string input = "[\"KILL TASK:\", \"1\"]\n[\"KILL TASK:\", \"2\"]\n";
  const std::vector<std::string> sent{request_of("KILL TASK:", "1"), request_of("KILL TASK:", "2")};
  {
    SCOPED_TRACE("file");
    const auto run = batch(peer, input, {{"VX_COMMAND_PASSWORD_FILE", file_with("pw", password + "\n")}}, "-");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(lines_of(run.out).size(), 2u);
    EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
    EXPECT_EQ(peer.received_requests(), sent);
  }
  {
    SCOPED_TRACE("descriptor");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // not close-on-exec: the child inherits the read end
    // A second line on the descriptor is left there: the password is read once.
    const std::string lines = password + "\nnot the password\n";
    ASSERT_EQ(::write(fds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(fds[1]);
    const auto run = batch(peer, input, {{"VX_COMMAND_PASSWORD_FD", std::to_string(fds[0])}}, "-");
    char rest[32] = {};
    const ssize_t left = ::read(fds[0], rest, sizeof rest);
    ::close(fds[0]);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(std::string(rest, left > 0 ? static_cast<std::size_t>(left) : 0), "not the password\n");
    EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
    EXPECT_EQ(peer.received_requests().size(), 4u);
    EXPECT_EQ(peer.received_requests().back(), sent.back());
  }
  {
    SCOPED_TRACE("no terminal");
    // setsid leaves the child without a controlling terminal.
    child_environment environment = environment_with({});
    const auto run = run_process_with_input(
        "/usr/bin/setsid", {"-w", build_dir() + "/vx_command", "--batch", peer.host(), "admin", "-"}, input,
        environment, 60s);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(run.out,
              "{\"result\":0,\"resultBody\":\"No terminal to ask for the password (standard input carries the "
              "requests): name its source in VX_COMMAND_PASSWORD_FILE or VX_COMMAND_PASSWORD_FD\"}\n");
    EXPECT_EQ(peer.received_requests().size(), 4u) << "nothing is sent";
  }
}

TEST_F(IntegrationBatch, TerminalPromptReadsThePasswordWhileRequestsComeOnStandardInput) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}).set) {
    variables.push_back(name + "=" + value);
  }
  // At a terminal, standard input is the terminal too: password first, then requests.
  terminal_process run(build_dir() + "/vx_command", {"--batch", peer.host(), "admin", "-"}, variables);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for("Password: ")) << run.output();
  EXPECT_FALSE(run.echo_on());
  ASSERT_TRUE(run.type(password + "\n"));
  ASSERT_TRUE(run.wait_for("\n")) << run.output();
  ASSERT_TRUE(run.type("[\"KILL TASK:\", \"9\"]\n"));
  ASSERT_TRUE(run.wait_for(R"({"result":1,"resultBody":"Task was killed"})")) << run.output();
  ASSERT_TRUE(run.type("\x04"));  // end of input
  const auto status = run.finish();
  ASSERT_TRUE(status.has_value()) << run.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << run.output();
  EXPECT_EQ(run.output().find(password), std::string::npos) << run.output();
  EXPECT_EQ(peer.received_requests(), std::vector<std::string>{request_of("KILL TASK:", "9")});
}

TEST_F(IntegrationBatch, BadSettingsGiveOneFailureAndSendNothing) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  struct row {
    std::map<std::string, std::string> variables;
    std::string message;
  };
  const row rows[] = {
      {{{"VX_COMMAND_JOBS", "0"}}, "VX_COMMAND_JOBS must be a whole number from 1 to 64, not: 0"},
      {{{"VX_COMMAND_JOBS", "65"}}, "VX_COMMAND_JOBS must be a whole number from 1 to 64, not: 65"},
      {{{"VX_COMMAND_TIMEOUT", "soon"}}, "VX_COMMAND_TIMEOUT must be a whole number of seconds, not: soon"},
  };
  for (const row& r : rows) {
    const auto run = batch(peer, "[\"KILL TASK:\", \"1\"]\n", r.variables);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "{\"result\":0,\"resultBody\":\"" + r.message + "\"}\n");
  }
  EXPECT_TRUE(peer.received_requests().empty());
}

// A batch once had no bound on its input: an endless line or stream grew the
// program until the system stopped it.
TEST_F(IntegrationBatch, LongInputStreamsInBoundedMemory) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  auto peak_for = [&](std::size_t lines) {
    // From a file: a pipe fed whole before the output is read would stall both ends.
    const std::string input = (directory_ / "input").string();
    {
      std::ofstream file(input, std::ios::binary);
      file << std::string(2 * 1024 * 1024, 'x') << '\n';  // one overlong line first
      for (std::size_t i = 0; i < lines; ++i) file << "[1]\n";
    }
    const auto run = run_process("/bin/sh", {"-c", "exec \"$0\" --batch \"$1\" admin secret < \"$2\"",
                                             build_dir() + "/vx_command", peer.host(), input},
                                 environment_with({{"VX_COMMAND_JOBS", "4"}, {"QT_LOGGING_RULES", "default.debug=false"}}),
                                 120s);
    EXPECT_EQ(run.exit_status, 1);
    const auto documents = lines_of(run.out);
    EXPECT_EQ(documents.size(), lines + 1);
    if (documents.size() == lines + 1) {
      EXPECT_EQ(documents.front(), R"({"result":0,"resultBody":"line 1: longer than 1048576 bytes"})");
      EXPECT_EQ(documents.back(), "{\"result\":0,\"resultBody\":\"line " + std::to_string(lines + 1) +
                                      ": not a JSON array of strings with the message first\"}");
    }
    return run.peak_rss_kib;
  };
  const long small = peak_for(1000);
  const long large = peak_for(100000);
  EXPECT_GT(small, 0);
  // A hundred times the lines, the same memory: 8 MiB is far below what
  // keeping 99,000 more documents would take.
  EXPECT_LT(large, small + 8 * 1024) << small << " KiB for 1,000 lines";
  EXPECT_TRUE(peer.received_requests().empty());
}

// An interrupted batch exited 1, the status of a failed request. It exits
// 128 plus the signal's number with the detailed statuses as well.
TEST_F(IntegrationBatch, InterruptStopsReadingAndCompletesWhatWasRead) {
  for (const char* statuses : {"", "detailed"}) {
    SCOPED_TRACE(statuses);
    running_peer peer(keys(), R"({"entries": [{"match": "", "reply": "TASK WAS KILLED", "delay_ms": 500}]})");
    const fs::path fifo = directory_ / ("requests" + std::string(statuses));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, so the open does not wait and the input never ends.
    const int input = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(input, 0);
    const std::string lines = "[\"KILL TASK:\", \"1\"]\n[\"KILL TASK:\", \"2\"]\n";
    ASSERT_EQ(::write(input, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    const fs::path errors = directory_ / ("errors" + std::string(statuses));
    background_process run("/bin/sh", {"-c", "exec \"$0\" --batch \"$1\" admin \"$2\" < \"$3\"",
                                       build_dir() + "/vx_command", peer.host(), password, fifo.string()},
                           environment_with({{"QT_LOGGING_RULES", "default.debug=false"},
                                             {"VX_COMMAND_EXIT_STATUS", statuses}}),
                           errors.string());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (peer.received_requests().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(peer.received_requests().size(), 1u);
    ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
    EXPECT_EQ(run.read_line(30s), R"({"result":1,"resultBody":"Task was killed"})") << "the request in flight completes";
    EXPECT_EQ(run.read_line(30s), "") << "no further request is read";
    EXPECT_EQ(run.stop(), 128 + SIGINT);
    ::close(input);
    EXPECT_EQ(peer.received_requests().size(), 1u);
    std::ifstream error_file(errors);
    std::ostringstream said;
    said << error_file.rdbuf();
    EXPECT_EQ(said.str(), "vx_command: interrupted: standard input was read up to line 1\n");
  }
}

}  // namespace
}  // namespace vx_test
