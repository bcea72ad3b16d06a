// Scenarios of the reference peer: what a scenario file may hold, and the
// message that says where a faulty one is wrong.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "peer/body_file.h"
#include "peer/scenario.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using vx_peer::parse_scenario;

// The message parse_scenario throws, or "accepted".
std::string refusal(const std::string& json) {
  try {
    parse_scenario(json, "s.json");
  } catch (const std::exception& e) {
    return e.what();
  }
  return "accepted";
}

// A scenario whose second entry has `fields`.
std::string one_entry(const std::string& fields) {
  return R"({"entries": [{"match": "A", "reply": "a"}, {)" + fields + "}]}";
}

class PeerScenario : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  fs::path directory_ = vx_test::make_temp_directory("vx_scenario_");
};

// A JSON fault gave the parser's source path; a misspelt field was taken
// without a word. Every message now says where the fault is.
TEST_F(PeerScenario, FaultsAreRefusedWhereTheyAre) {
  struct row {
    std::string json;
    std::string message;
  };
  const row rows[] = {
      {"{\"entries\": [\n  {\"match\": \"x\",, \"reply\": \"y\"}]}", "s.json: line 2, column 17: syntax error"},
      // Columns count characters: "é" is two bytes.
      {"{\"entries\": [\n  {\"match\": \"é\" \"reply\": \"y\"}]}", "s.json: line 2, column 17: syntax error"},
      {"{\"entries\": [\n", "s.json: line 2, column 1: incomplete JSON"},
      {"", "s.json: line 1, column 1: incomplete JSON"},
      {"{} {}", "s.json: line 1, column 4: extra data"},
      {"[]", "s.json: the scenario must be a JSON object"},
      {R"({"entries": [], "on_conect": "answer"})",
       R"(s.json: unknown field "on_conect" (known: on_connect, entries))"},
      {one_entry(R"("match": "SLOW", "delay": 5)"),
       R"(s.json: entry 2 (match "SLOW"): unknown field "delay" (known: match, reply, action, delay_ms, )"
       R"(close_after_reply, payload))"},
      {one_entry(R"("payload": {"text": "t", "raw_heder": "       1"})"),
       R"(s.json: entry 2: payload: unknown field "raw_heder")"},
      {one_entry(R"("payload": {"ext_lsscsi": [{"drive": {}}]})"),
       R"(s.json: entry 2: payload: unknown changer field "drive")"},
      {one_entry(R"("match": "Q\"", "action": "shout")"), R"(s.json: entry 2 (match "Q\""): unknown action "shout")"},
      {one_entry(R"("delay_ms": -1)"), R"(s.json: entry 2: "delay_ms" must be a non-negative integer)"},
      {one_entry(R"("delay_ms": 1.5)"), R"(s.json: entry 2: "delay_ms" must be a non-negative integer)"},
      {R"({"entries": [7]})", "s.json: entry 1: an entry must be an object"},
  };
  for (const row& r : rows) EXPECT_EQ(refusal(r.json), r.message) << r.json;
}

// A delay of 9223372036855 ms or more overflowed the timer's nanoseconds and
// the peer answered at once; such delays now wait as long as the timer can.
TEST_F(PeerScenario, DelaysBeyondTheTimersRangeWaitForEver) {
  using std::chrono::steady_clock;
  const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::duration::max());
  struct row {
    const char* delay;
    std::chrono::milliseconds expected;
  };
  const row rows[] = {
      {"2000", std::chrono::milliseconds(2000)},
      {"9223372036854", longest},
      {"9223372036855", longest},
      {"9223372036854775807", longest},
      {"18446744073709551615", longest},
  };
  for (const row& r : rows) {
    const auto script = parse_scenario(one_entry(std::string(R"("delay_ms": )") + r.delay), "s.json");
    const auto delay = script.entries.at(1).delay;
    EXPECT_EQ(delay, r.expected) << r.delay;
    // What the timer is given: never negative.
    const steady_clock::duration converted = delay;
    EXPECT_GT(converted.count(), 0) << r.delay;
  }
}

// "/dev/zero" was read without bound (350 MB in 3 s) and the peer never
// listened; every file that is not a regular one, or that a header cannot
// announce, is refused with the entry named.
TEST_F(PeerScenario, BodyFilesAreRegularFilesOfAnnounceableSize) {
  const fs::path fifo = directory_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = directory_ / "huge";
  {
    // Sparse: no test needs 4 GiB of disk or memory.
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(vx_peer::largest_body_file) + 1), 0);
    ::close(fd);
  }
  const std::string prefix = R"(s.json: entry 2 (match "BIG"): payload: "raw_body_file" )";
  struct row {
    std::string path;
    std::string reason;
  };
  const row rows[] = {
      {"/dev/zero", "not a regular file"},
      {fifo.string(), "not a regular file"},
      {directory_.string(), "not a regular file"},
      {(directory_ / "missing").string(), "cannot be opened: No such file or directory"},
      {huge.string(), "4294967296 bytes, more than the 4294967295 that a payload header can announce"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(refusal(one_entry(R"("match": "BIG", "payload": {"raw_body_file": ")" + r.path + "\"}")),
              prefix + r.path + ": " + r.reason);
  }

  const fs::path file = directory_ / "body";
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::ofstream(file, std::ios::binary) << bytes;
  const auto script =
      parse_scenario(one_entry(R"("match": "BIG", "payload": {"raw_body_file": ")" + file.string() + "\"}"), "s.json");
  ASSERT_TRUE(script.entries.at(1).payload.has_value());
  EXPECT_EQ(script.entries.at(1).payload->body, bytes);
  EXPECT_EQ(script.entries.at(1).payload->header, "   186a0");
  // The limit serves every body a client takes: vx_command's limit is 1 GiB.
  EXPECT_GE(vx_peer::largest_body_file, std::size_t{1} << 30);
}

// "--scenario DIRECTORY" said "incomplete JSON" with the parser's source path.
TEST_F(PeerScenario, ScenarioFilesAreRegularFilesOrPipes) {
  struct row {
    std::string path;
    std::string message;
  };
  const row rows[] = {
      {directory_.string(), directory_.string() + ": a directory, not a scenario file"},
      {"/dev/zero", "/dev/zero: not a regular file or a pipe"},
      {(directory_ / "missing").string(),
       (directory_ / "missing").string() + ": cannot be opened: No such file or directory"},
  };
  for (const row& r : rows) {
    try {
      vx_peer::load_scenario(r.path);
      ADD_FAILURE() << r.path << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
  const fs::path file = directory_ / "s.json";
  std::ofstream(file) << R"({"on_connect": "answer", "entries": [{"match": "K", "reply": "k", "action": "reply",
      "delay_ms": 0, "close_after_reply": true, "payload": {"texts": ["a"], "cut_body_at": 3}}]})";
  EXPECT_EQ(vx_peer::load_scenario(file.string()).entries.size(), 1u);
}

}  // namespace
