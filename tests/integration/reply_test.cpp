// A representative set of text replies end to end through vxm_peer and the
// real vx_command: the printed document and the exit status.

#include <iterator>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

namespace json = boost::json;

// One end-to-end case: the message sent, the reply the peer scripts for it, and the expected
// "result" and "resultBody" of the printed document.
struct reply_case {
  const char* message;  // the request's message
  const char* reply;
  // Expected "result" field; 0 marks a failure, which also makes vx_command exit with 1, while 1
  // and 2 both exit with 0.
  int result;
  const char* body;  // expected "resultBody" as JSON
};

// All cases share one peer and the shared keys, so the loop runs vx_command once per case against
// the same process.
TEST(IntegrationReplies, TextRepliesPrintTheirDocument) {
  const reply_case cases[] = {
      {"KILL TASK:", "TASK WAS KILLED", 1, R"("Task was killed")"},
      {"QUEUE TASK:", "TASK WAS ADDED TO QUEUE:42", 1, R"("Task 42 was added to a queue")"},
      {"PROGRESS", "SEND TASKS PROGRESS:12:SEPARATE:-15", 1, R"("12:05")"},
      {"CHAIN", "BACKUP TASKS IN PROGRESS BY REPOSITORY CHAIN:a:SEPARATE:b:PWD_SEPARATE:c:SEPARATE:d", 1,
       R"([[["b", "c"], ["a"]]])"},
      {"ADD PATH", "PATH WAS ADDED IN POOL", 2, R"("The path is added successfully")"},
      {"GROW", "BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL:1024:ignored", 2,
       R"("Block device size was increased to actual: 1024")"},
      {"ADD DEVICE", "VELARION BLOCK DEVICE SIGNATURE EXISTS /dev/sdb", 0,
       R"("Block device can't be added. It has file system already. VELARION BLOCK DEVICE SIGNATURE EXISTS")"},
      {"SYNC", "TAPE LIBRARY SYNC FAILED: INTERNAL SERVER ERROR", 0,
       R"("Internal server error: TAPE LIBRARY SYNC FAILED: INTERNAL SERVER ERROR")"},
      {"SYNC", "TAPE LIBRARY SYNC SUCCEEDED", 2, R"("Tape library synchronization was completed successfully")"},
      {"GET FILE LIST RECORD ID:5", "WRONG RECORD ID:5", 0,
       R"("Granular restoration is unavailable for current backup.")"},
      {"GET FILES OF RECORD:5", "WRONG RECORD ID:5", 1, R"("Server has no data about file listing: WRONG RECORD ID:5")"},
      {"PING", "ok, ready", 1, R"(["ok, ready"])"},
      {"PING", "OK", 0, R"("We don't know how to parse this server response:  OK")"},
      {"LDAP", "VXM AUTH LDAP TEST OK", 1, R"("VXM AUTH LDAP TEST OK")"},
      {"LDAP", "VXM AUTH LDAP OK", 1, R"("VXM AUTH LDAP OK")"},
      {"TIMEOUT", "CLIENT ALIVE TIMEOUT:PWD_SEPARATE:300", 1, R"("300")"},
      {"REPORT", "REPORT ACTION FAILURE:disk full", 0, R"("disk full")"},
      {"CEF", "CEF REPORTING INFO:a:PWD_SEPARATE:b", 1, R"(["a", "b"])"},
      {"RESTORE", "VX SUITABLE CLIENT FOR CUSTOM RESTORE: 17 ", 1, "17"},
      {"MOVE", "MOVE META TASK ADDED TO QUEUE", 2, R"("Move metadata task added to queue")"},
      {"FSSTAT", "CANT GET FSSTAT INFO FOR LTFS", 0,
       R"("FSSTAT utulity error has occurred during cartridge import")"},
      {"VERSION", "I am Velarion server: 2.7.0", 1, R"("I am Velarion server: 2.7.0")"},
  };
  // One peer serves every case: each request gets a message of its own.
  auto message_of = [&](std::size_t i) { return std::string(cases[i].message) + " #" + std::to_string(i); };
  // Messages repeat across cases (SYNC, PING, LDAP), so each entry matches its message plus "
  // #index", e.g. "SYNC #7" and "SYNC #8", and each gets its own reply.
  json::array entries;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    entries.push_back(json::object{{"match", message_of(i)}, {"reply", cases[i].reply}});
  }
  const pki_root& keys = shared_keys();
  // The scenario is the JSON text {"entries": [...]}, one entry per case, in case order.
  running_peer peer(keys, json::serialize(json::object{{"entries", entries}}));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const reply_case& c = cases[i];
    SCOPED_TRACE(c.reply);
    // Standard arguments: host, message, user, password.
    const auto run = run_vx_command(keys.path(), {peer.host(), message_of(i), "user", "pw"});
    // Case 6 (result 0) expects exit status 1; case 4 (result 2) expects 0.
    EXPECT_EQ(run.exit_status, c.result == 0 ? 1 : 0) << run.err;
    // parse_document throws when the output is not one JSON line, which ends the test rather than
    // only this case.
    const json::value document = parse_document(run.out);
    EXPECT_EQ(document.at("result"), json::value(c.result));
    // Compared as parsed JSON values, so the spacing inside the expected body text does not
    // matter.
    EXPECT_EQ(document.at("resultBody"), json::parse(c.body)) << run.out;
  }
}

}  // namespace
}  // namespace vx_test
