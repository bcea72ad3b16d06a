// vx_command --batch (and a single run where it shares the fault) end to end
// against what a caller or an input can do to it: closed and unread standard
// streams, signals while a write waits, lines that made the trace's masking
// quadratic, rule files that never end, line ends and byte order marks from
// other systems, numbers where strings were expected, and settings that
// point the password at the requests.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/loopback.h"
#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"

extern char** environ;

namespace vx_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string password = "h0stile pass";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string unreachable_document(const std::string& host) {
  return R"({"result":0,"resultBody":"It looks like Velarion server process doesn't work now at host: )" + host +
         "\"}";
}

// A child whose standard descriptors the test chooses: `out` as standard
// output, standard input and error from and to files. Waited for with a
// bound; killed when it runs past it.
class spawned_child {
 public:
  spawned_child(const std::vector<std::string>& argv, const child_environment& changes, int out,
                const std::string& input_file, const std::string& error_file) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool dropped = changes.set.count(name) > 0;
      for (const auto& unset : changes.unset) dropped = dropped || unset == name;
      if (!dropped) env.push_back(text);
    }
    for (const auto& [name, value] : changes.set) env.push_back(name + "=" + value);
    std::vector<std::string> args = argv;
    std::vector<char*> argv_pointers;
    for (std::string& a : args) argv_pointers.push_back(a.data());
    argv_pointers.push_back(nullptr);
    std::vector<char*> env_pointers;
    for (std::string& e : env) env_pointers.push_back(e.data());
    env_pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const default_signals signals;
    if (::posix_spawn(&pid_, argv_pointers[0], &actions, signals.attributes(), argv_pointers.data(),
                      env_pointers.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~spawned_child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  spawned_child(const spawned_child&) = delete;
  spawned_child& operator=(const spawned_child&) = delete;

  pid_t pid() const { return pid_; }

  // The wait status, or nothing when the child ran past `bound` (it is then killed).
  std::optional<int> wait(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return status;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
};

// Waits (at most `bound`) until `done` holds.
template <typename Done>
bool within(std::chrono::milliseconds bound, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Whether a signal sent to the process `pid` still waits to be taken.
bool signal_pending(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("ShdPnd:", 0) == 0) return line.find_first_not_of("0\t ", 7) != std::string::npos;
  }
  return false;
}

class IntegrationBatchHostile : public ::testing::Test {
 protected:
  IntegrationBatchHostile() : directory_(make_temp_directory("vx_hostile_")) {}
  ~IntegrationBatchHostile() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  static const pki_root& keys() { return shared_keys(); }

  static child_environment environment_with(std::map<std::string, std::string> variables,
                                            const pki_root& root = keys()) {
    child_environment environment;
    environment.set = std::move(variables);
    environment.set["VELARION_ROOT"] = root.path().string();
    environment.set["ASAN_OPTIONS"] = "exitcode=86";
    environment.unset = {"VX_COMMAND_PASSWORD_FILE", "VX_COMMAND_PASSWORD_FD", "QT_LOGGING_RULES", "QT_LOGGING_CONF",
                         "VX_COMMAND_JOBS", "VX_COMMAND_TIMEOUT", "VX_COMMAND_CONNECT_TIMEOUT"};
    return environment;
  }

  std::string file_with(const std::string& name, const std::string& content) const {
    const fs::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), 0600);
    return path.string();
  }

  // The batch reading `input` from a file (a pipe written whole first would
  // stall both ends on long input), with a shell `prelude` (limits,
  // redirections) before it starts.
  process_result batch_from_file(const std::string& host, const std::string& input,
                                 const child_environment& environment, const std::string& prelude = "",
                                 const std::string& user = "admin", std::chrono::milliseconds bound = 60s) const {
    const std::string file = file_with("input", input);
    return run_process("/bin/sh",
                       {"-c", prelude + " exec \"$0\" --batch \"$1\" \"$2\" \"$3\" < \"$4\"", build_dir() + "/vx_command",
                        host, user, password, file},
                       environment, bound);
  }

  fs::path directory_;
};

// With standard input closed, the batch's own signal pipe became its
// standard input: it read itself for ever and took SIGINT for input.
TEST_F(IntegrationBatchHostile, ClosedOrUnreadableStandardInputIsAnErrorNamingIt) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  struct row {
    const char* redirection;
    const char* message;
  };
  const row rows[] = {
      {"<&-", "vx_command: standard input is closed, and a batch reads its requests there\n"},
      {"0>/dev/null", "vx_command: standard input is not open for reading, and a batch reads its requests there\n"},
  };
  for (const row& r : rows) {
    const auto run = run_process("/bin/sh",
                                 {"-c", std::string("exec \"$0\" --batch \"$1\" admin secret ") + r.redirection,
                                  build_dir() + "/vx_command", peer.host()},
                                 environment_with({}), 20s);
    EXPECT_FALSE(run.timed_out) << r.redirection;
    EXPECT_EQ(run.exit_status, 1) << r.redirection;
    EXPECT_EQ(run.err, r.message);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(peer.received_requests().empty());

  // A closed standard output or error is no descriptor of the program's own:
  // the document is reported lost, the traces go nowhere.
  const auto no_output = run_process("/bin/sh", {"-c", "exec \"$0\" \"$@\" >&-", build_dir() + "/vx_command",
                                                 peer.host(), "KILL TASK:", "admin", "secret", "1"},
                                     environment_with({}), 20s);
  EXPECT_EQ(no_output.exit_status, 1);
  EXPECT_NE(no_output.err.find("vx_command: the result document could not be written to standard output: "
                               "Bad file descriptor (the request itself was sent)\n"),
            std::string::npos)
      << no_output.err;
  const auto no_error = batch_from_file(peer.host(), "[\"KILL TASK:\", \"2\"]\n[\"KILL TASK:\", \"3\"]\n",
                                        environment_with({{"VX_COMMAND_JOBS", "2"}}), "exec 2>&-;");
  EXPECT_EQ(no_error.exit_status, 0);
  EXPECT_EQ(lines_of(no_error.out), std::vector<std::string>(2, R"({"result":1,"resultBody":"Task was killed"})"));
  EXPECT_EQ(peer.received_requests().size(), 3u);
}

// Once standard output was full, further signals waited for the output lock
// that the blocked write held, and nothing but SIGKILL ended the batch.
TEST_F(IntegrationBatchHostile, SecondSignalEndsTheBatchWhileAWriteToAFullPipeWaits) {
  std::string catalog = "[\"/c\"";
  for (int i = 0; i < 6000; ++i) catalog += ",\"/c/entry-number-" + std::to_string(i) + "\"";
  catalog += "]";
  running_peer peer(keys(), R"({"entries": [{"match": "", "reply": "LOOK CATALOG", "payload": {"catalog": )" +
                                    catalog + "}}]}");
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const std::string input = file_with("input", "[\"LOOK CATALOG:\", \"/c\"]\n[\"LOOK CATALOG:\", \"/c\"]\n");
  const std::string errors = (directory_ / "errors").string();
  spawned_child batch({build_dir() + "/vx_command", "--batch", peer.host(), "admin", password},
                      environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}), out[1], input, errors);
  ::close(out[1]);
  ASSERT_GT(batch.pid(), 0);
  // The first document is longer than the pipe holds, and nobody reads it:
  // the pipe is full once less than a page is free, since the document goes
  // out in whole pages or in pieces that a page must take whole.
  int queued = 0;
  ASSERT_TRUE(within(30s, [&] { return ::ioctl(out[0], FIONREAD, &queued) == 0 && queued > 65536 - 4096; }))
      << queued;

  ASSERT_EQ(::kill(batch.pid(), SIGTERM), 0);
  ASSERT_TRUE(within(10s, [&] { return !signal_pending(batch.pid()); }));
  ASSERT_EQ(::kill(batch.pid(), SIGTERM), 0);
  const auto status = batch.wait(20s);
  ::close(out[0]);
  ASSERT_TRUE(status.has_value()) << "the second signal did not end the batch: " << read_file(errors);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
  EXPECT_NE(read_file(errors).find("vx_command: interrupted again, the requests in flight abandoned: standard input "
                                   "was read up to line "),
            std::string::npos)
      << read_file(errors);
}

// A closed output pipe ended both modes by SIGPIPE, without the message that
// says whether the request was sent.
TEST_F(IntegrationBatchHostile, ClosedOutputPipeIsReportedWithWhetherTheRequestWasSent) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const std::string input = file_with("input", "[\"KILL TASK:\", \"1\"]\n[\"KILL TASK:\", \"2\"]\n");
  struct row {
    std::vector<std::string> arguments;
    std::string message;
  };
  const row rows[] = {
      {{peer.host(), "KILL TASK:", "admin", password, "1"},
       "vx_command: the result document could not be written to standard output: Broken pipe "
       "(the request itself was sent)\n"},
      {{"--batch", peer.host(), "admin", password},
       "vx_command: the result document of line 1 could not be written to standard output: Broken pipe "
       "(the request itself was sent)\n"},
  };
  std::size_t sent = 0;
  for (const row& r : rows) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ::close(out[0]);  // nobody will ever read
    std::vector<std::string> argv{build_dir() + "/vx_command"};
    argv.insert(argv.end(), r.arguments.begin(), r.arguments.end());
    const std::string errors = (directory_ / "errors").string();
    spawned_child child(argv, environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}), out[1], input, errors);
    ::close(out[1]);
    const auto status = child.wait(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, 1);
    EXPECT_EQ(read_file(errors), r.message);
    // The batch reads no further once a document is lost.
    EXPECT_EQ(peer.received_requests().size(), ++sent);
  }

  // With two in flight, the second is reported too, sent or not.
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ::close(out[0]);
  const std::string errors = (directory_ / "errors").string();
  spawned_child child({build_dir() + "/vx_command", "--batch", peer.host(), "admin", password},
                      environment_with({{"QT_LOGGING_RULES", "default.debug=false"}, {"VX_COMMAND_JOBS", "2"}}),
                      out[1], input, errors);
  ::close(out[1]);
  const auto status = child.wait(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const auto said = lines_of(read_file(errors));
  ASSERT_EQ(said.size(), 2u) << read_file(errors);
  EXPECT_EQ(said[0].rfind("vx_command: the result document of line ", 0), 0u) << said[0];
  const std::size_t sent_now = peer.received_requests().size() - sent;
  const std::string second = sent_now == 2 ? "(the request itself was sent)" : "(the request was not sent)";
  EXPECT_NE(said[0].find("could not be written to standard output: Broken pipe (the request itself was sent)"),
            std::string::npos)
      << said[0];
  EXPECT_EQ(said[1], "vx_command: the result document of line 2 was not written to standard output " + second);
}

// A password of repeated letters with a long field of them, or a long user
// name inside a longer field, took seconds to minutes of processor time to
// mask before anything was sent.
TEST_F(IntegrationBatchHostile, MaskingLongRepetitiveFieldsTakesLinearTime) {
  const std::string host = refused_host();
  struct row {
    std::string user;
    std::string password;
    std::string field;
    std::string trace;
  };
  const row rows[] = {
      {"admin", std::string(4096, 'a'), std::string(1000 * 1000, 'a'),
       "To server:  \"LISTusername:PWD_SEPARATE:******:PWD_SEPARATE:******\""},
      {std::string(100 * 1000, 'b'), "secret", std::string(400 * 1000, 'b'),
       "To server:  \"LISTusername:PWD_SEPARATE:******:PWD_SEPARATE:usernameusernameusernameusername\""},
  };
  for (const row& r : rows) {
    const std::string input = "[\"LIST\", \"" + r.field + "\"]\n";
    const std::string file = file_with("input", input);
    child_environment environment = environment_with({{"VX_COMMAND_PASSWORD_FILE", file_with("pw", r.password)}});
    // Linear masking needs a small fraction of a second; the quadratic one
    // needed from 10 s to minutes.
    const auto run = run_process("/bin/sh",
                                 {"-c", "ulimit -t 10; exec \"$0\" --batch \"$1\" \"$2\" - < \"$3\"",
                                  build_dir() + "/vx_command", host, r.user, file},
                                 environment, 120s);
    EXPECT_EQ(run.exit_status, 1) << "killed at the processor-time limit? " << run.err.substr(0, 300);
    EXPECT_EQ(run.out, unreachable_document(host) + "\n");
    const auto err = lines_of(run.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.front(), r.trace);
  }
}

// A QT_LOGGING_CONF that named a FIFO held the trace, and with it the
// document, back for ever; /dev/zero grew the program without bound.
TEST_F(IntegrationBatchHostile, RuleFileThatIsNoRegularFileCountsAsNone) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const fs::path fifo = directory_ / "rules";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& conf : {fifo.string(), std::string("/dev/zero"), directory_.string()}) {
    child_environment environment = environment_with({{"QT_LOGGING_CONF", conf}});
    environment.set["XDG_CONFIG_HOME"] = directory_.string();
    environment.set["XDG_CONFIG_DIRS"] = directory_.string();
    // A bound on memory too, so that the fault could not take the machine's.
#ifndef VX_TEST_SANITIZED
    const std::string prelude = "ulimit -v 4000000;";
#else
    const std::string prelude;
    environment.set["ASAN_OPTIONS"] += ":max_allocation_size_mb=512:allocator_may_return_null=1";
#endif
    const auto run = run_process("/bin/sh",
                                 {"-c", prelude + " exec \"$0\" \"$@\"", build_dir() + "/vx_command", peer.host(),
                                  "KILL TASK:", "admin", "secret", "1"},
                                 environment, 20s);
    EXPECT_FALSE(run.timed_out) << conf;
    EXPECT_EQ(run.exit_status, 0) << conf << ": " << run.err;
    EXPECT_EQ(run.out, "{\"result\":1,\"resultBody\":\"Task was killed\"}\n") << conf;
    EXPECT_EQ(lines_of(run.err),
              (std::vector<std::string>{R"(To server:  "KILL TASK:username:PWD_SEPARATE:******:PWD_SEPARATE:1")",
                                        R"(From server:  "TASK WAS KILLED")"}))
        << conf;
  }
}

// With many jobs, the warning about a key file that others may read landed
// in whichever request loaded the keys first, in about half the runs not the
// first.
TEST_F(IntegrationBatchHostile, KeyWarningIsInTheFirstRequestsTraceWithManyJobs) {
  pki_root root;
  const std::string key = root.file("keys/vxm/vxmKey.key");
  ASSERT_EQ(::chmod(key.c_str(), 0640), 0);
  running_peer peer(root, single_reply_scenario("TASK WAS KILLED"));
  std::string input;
  for (int i = 0; i < 64; ++i) input += "[\"KILL TASK:\", \"" + std::to_string(i) + "\"]\n";
  const std::string warning = "Warning: the private key " + key +
                              " has mode 0640, which lets others than its owner read it; chmod go-rwx makes it private";
  for (int round = 0; round < 6; ++round) {
    const auto run = batch_from_file(peer.host(), input, environment_with({{"VX_COMMAND_JOBS", "64"}}, root));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto err = lines_of(run.err);
    ASSERT_GE(err.size(), 3u) << run.err;
    EXPECT_EQ(err[0], R"(To server:  "KILL TASK:username:PWD_SEPARATE:******:PWD_SEPARATE:0")") << round;
    EXPECT_EQ(err[1], warning) << "round " << round << ":\n" << run.err.substr(0, 1000);
    EXPECT_EQ(err[2], R"(From server:  "TASK WAS KILLED")") << round;
    EXPECT_EQ(std::count(err.begin(), err.end(), warning), 1) << round;
  }
}

// A line of exactly the longest length was refused for the carriage return
// of its CRLF line end, and a byte order mark cost the first line its request.
TEST_F(IntegrationBatchHostile, LineEndsAndAByteOrderMarkFromOtherSystems) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const auto run = batch_from_file(peer.host(), "\xEF\xBB\xBF[\"KILL TASK:\", \"1\"]\r\n[\"KILL TASK:\", \"2\"]\r\n",
                                   environment_with({}));
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(lines_of(run.out), std::vector<std::string>(2, R"({"result":1,"resultBody":"Task was killed"})"));
  EXPECT_EQ(peer.received_requests(), (std::vector<std::string>{"KILL TASK:admin:PWD_SEPARATE:" + password + ":PWD_SEPARATE:1",
                                                                "KILL TASK:admin:PWD_SEPARATE:" + password + ":PWD_SEPARATE:2"}));

  const std::string host = refused_host();
  const std::string start = "[\"LIST\", \"";
  const std::string end = "\"]";
  const std::string longest = start + std::string(1024 * 1024 - start.size() - end.size(), 'x') + end;
  const std::string longer = start + std::string(1024 * 1024 + 1 - start.size() - end.size(), 'x') + end;
  const auto lengths = batch_from_file(host, longest + "\r\n" + longest + "\n" + longer + "\r\n",
                                       environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}));
  EXPECT_EQ(lines_of(lengths.out), (std::vector<std::string>{unreachable_document(host), unreachable_document(host),
                                                             R"({"result":0,"resultBody":"line 3: longer than 1048576 bytes"})"}));
}

// VX_COMMAND_PASSWORD_FD=0 took the first request line for the password.
TEST_F(IntegrationBatchHostile, PasswordDescriptorZeroIsRefusedWithOneFailure) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const std::string input = password + "\n[\"KILL TASK:\", \"1\"]\n";
  const auto run = run_process_with_input(build_dir() + "/vx_command", {"--batch", peer.host(), "admin", "-"}, input,
                                          environment_with({{"VX_COMMAND_PASSWORD_FD", "0"}}), 30s);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out,
            "{\"result\":0,\"resultBody\":\"VX_COMMAND_PASSWORD_FD names descriptor 0, standard input, which carries "
            "the requests of a batch: name another descriptor or a password file\"}\n");
  EXPECT_TRUE(peer.received_requests().empty());
}

// A number where a script's JSON writer puts one was refused.
TEST_F(IntegrationBatchHostile, IntegerArgumentsAreSentAsWrittenOtherValuesNameTheirLine) {
  running_peer peer(keys(), single_reply_scenario("TASK WAS KILLED"));
  const auto run = batch_from_file(peer.host(), "[\"KILL TASK:\", 17]\n[\"KILL TASK:\", 1.5]\n[\"KILL TASK:\", true]\n",
                                   environment_with({{"QT_LOGGING_RULES", "default.debug=false"}}));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(lines_of(run.out),
            (std::vector<std::string>{R"({"result":1,"resultBody":"Task was killed"})",
                                      R"({"result":0,"resultBody":"line 2: not a JSON array of strings with the message first"})",
                                      R"({"result":0,"resultBody":"line 3: not a JSON array of strings with the message first"})"}));
  EXPECT_EQ(peer.received_requests(),
            std::vector<std::string>{"KILL TASK:admin:PWD_SEPARATE:" + password + ":PWD_SEPARATE:17"});
}

}  // namespace
}  // namespace vx_test
