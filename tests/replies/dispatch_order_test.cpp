// The order of the reply tests: first match wins, contains tests reach past
// the starts-with tests after them, the request picks among the record-id
// rows, and replies that nothing understands get the catch-all.

#include <string>

#include <gtest/gtest.h>

#include "reply_test_support.h"

namespace {

using namespace vx_test;

// The match is byte for byte and case-sensitive, and the keyword must sit at the very start of the
// reply. An empty keyword matches every reply, and an empty reply matches no non-empty keyword.
// "Ü" and "ü" differ in their second byte, so they never match each other.
TEST(RepliesServerReplyAnalyser, IsACaseSensitivePrefixTestOnDecodedTexts) {
  struct prefix_case {
    const char* reply;
    const char* keyword;
    bool starts;
  };
  const prefix_case cases[] = {
      {"TASK WAS KILLED 12", "TASK WAS KILLED", true},
      {"TASK WAS KILLED", "TASK WAS KILLED", true},
      {"task was killed", "TASK WAS KILLED", false},
      {"TASK WAS", "TASK WAS KILLED", false},
      {" TASK WAS KILLED", "TASK WAS KILLED", false},
      {"", "ok", false},
      {"ok", "", true},
      {"\xc3\x9c" "ber alles", "\xc3\x9c" "ber", true},
      {"\xc3\x9c" "ber", "\xc3\xbc" "ber", false},
  };
  for (const prefix_case& c : cases) {
    EXPECT_EQ(VXGUI::serverReplyAnalyser(c.reply, c.keyword), c.starts)
        << '"' << c.reply << "\" / \"" << c.keyword << '"';
  }
}

// A keyword that an earlier test also matched would make its row unreachable.
TEST(RepliesDispatchOrder, EveryKeywordReachesItsOwnTest) {
  // If an earlier row also matched a row's own keyword, that keyword would land on the earlier
  // row's number and this check would fail.
  for (const VXGUI::dispatch_test& test : VXGUI::dispatch_order()) {
    const bool needs_request = test.kind == VXGUI::test_kind::contains_with_request;
    // Only contains_with_request rows are given their `other` text as the request. Every other row
    // is tried with an empty request.
    EXPECT_EQ(matched_test(test.keyword, needs_request ? test.other : ""), test.number)
        << test.keyword;
    // For a starts_with row, `other` is a second keyword, and it must reach the same test number
    // as the first.
    if (test.kind == VXGUI::test_kind::starts_with && test.other != nullptr) {
      EXPECT_EQ(matched_test(test.other), test.number) << test.other;
    }
  }
}

// One reply, the request that was sent with it, and the number of the test that should match
// first.
struct order_case {
  const char* reply;
  const char* request;
  int test;  // 0: no test matches
};

class RepliesOrderTraps : public ::testing::TestWithParam<order_case> {};

TEST_P(RepliesOrderTraps, FirstMatchWins) {
  EXPECT_EQ(matched_test(GetParam().reply, GetParam().request), GetParam().test);
}

// For example, "TASK WAS KILLED SEND FILE LISTING" must give 13 and not 15, because the
// starts-with row 13 comes first. The reply "WRONG RECORD ID:4" with the request "GET ENTITIES
// DESC RECORD ID:GET FILE LIST RECORD ID:" must give 70, so the file-list row beats the entities
// row even when the request holds both texts. A record-id marker that appears only in the reply,
// as in the row expecting 72, does not choose a row. "TASK WAS ADDED TO QUEUE" without its colon
// must match nothing.
INSTANTIATE_TEST_SUITE_P(
    Replies, RepliesOrderTraps,
    ::testing::Values(
        // Contains tests answer replies that start with later keywords...
        order_case{"TAPE LIBRARY SYNC FAILED: INTERNAL SERVER ERROR", "", 68},
        order_case{"TAPE LIBRARY SYNC FAILED: VXM VELARION DATABASE DOESNT OPEN", "", 69},
        order_case{"PATH WAS ADDED IN POOL SEND FILE LISTING", "", 15},
        order_case{"CANT ADD MOVE META TASK TO QUEUE SEND ENTITIES DESC", "", 114},
        order_case{"UNABLE USE ROOT PATH WRONG RECORD ID:4", "", 72},
        order_case{"INTERNAL SERVER ERROR WRONG RECORD ID:4", "", 68},
        // ...but not replies that an earlier starts-with test takes.
        order_case{"TASK WAS KILLED SEND FILE LISTING", "", 13},
        order_case{"WRONG MEDIA SERVER ID INTERNAL SERVER ERROR", "", 67},
        order_case{"TASK PAUSED WRONG RECORD ID:4", "GET FILE LIST RECORD ID:4", 21},
        order_case{"VXM VELARION DATABASE DOESNT OPEN INTERNAL SERVER ERROR", "", 68},
        // The request decides among the record-id tests.
        order_case{"WRONG RECORD ID:4", "GET FILE LIST RECORD ID:4u:PWD_SEPARATE:p", 70},
        order_case{"WRONG RECORD ID:4", "GET ENTITIES DESC RECORD ID:4u:PWD_SEPARATE:p", 71},
        order_case{"WRONG RECORD ID:4", "GET ENTITIES DESC RECORD ID:GET FILE LIST RECORD ID:", 70},
        order_case{"WRONG RECORD ID:4", "LIST BACKUPSu:PWD_SEPARATE:p", 72},
        order_case{"WRONG RECORD ID:4 GET FILE LIST RECORD ID:", "", 72},
        order_case{"wrong record id:4", "GET FILE LIST RECORD ID:4", 0},
        // Case matters.
        order_case{"ok", "", 2}, order_case{"okay", "", 2}, order_case{"OK", "", 0},
        order_case{"Ok", "", 0}, order_case{" ok", "", 0},
        // Keywords that share their beginnings.
        order_case{"VXM AUTH LDAP TEST OK", "", 38}, order_case{"VXM AUTH LDAP OK", "", 39},
        order_case{"VXM AUTH LDAP WRONG:x", "", 107}, order_case{"VXM AUTH WRONG", "", 108},
        order_case{"TASK WAS ADDED TO QUEUE:7", "", 22}, order_case{"TASK WAS ADDED TO QUEUE", "", 0},
        order_case{"TASK WAS KILLED", "", 13},
        order_case{"SEND FILES FOR GRANULAR RESTORE", "", 36},
        order_case{"SEND FILE LISTING", "", 15},
        order_case{"SEND SERVER TASK LOG", "", 1}, order_case{"NO SERVER TASK LOG", "", 55},
        order_case{"SEND REQUESTED LSSCSI", "", 11}, order_case{"SEND REQUESTED EXT LSSCSI", "", 12},
        order_case{"UNABLE TO KILL CLEANING OF BLOCK DEVICE:x", "", 53},
        order_case{"UNABLE TO KILL TASK", "", 58},
        order_case{"UNABLE TO PUT ON PAUSE SERVICE TASK", "", 60},
        order_case{"UNABLE TO CONTINUE WORKING SERVICE TASK", "", 62},
        order_case{"ALL MOVE META TASKS ADDED TO QUEUE", "", 118},
        order_case{"MOVE META TASK ADDED TO QUEUE", "", 119},
        order_case{"MOVE TASK ADDED TO QUEUE", "", 120},
        order_case{"CANT ADD MOVE META TASK TO QUEUE", "", 116},
        order_case{"CANT ADD MOVE TASK TO QUEUE", "", 117},
        order_case{"WRONG REPLY", "", 63}, order_case{"WRONG REPOSITORY ID", "", 121},
        order_case{"CEF REPORTING INFO:", "", 127}, order_case{"CEF REPORTING FAILURE:", "", 128},
        // Keywords whose blank or colon belongs to them.
        order_case{"I am Velarion server:2.7", "", 0},
        order_case{"BLOCK DEVICE EXISTS IN POOL WITH SIGNATURE:abc", "", 0},
        order_case{"FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE:/dev/sdb", "", 0},
        // Payload keywords that no row reads, and the client's failure marker.
        order_case{"SEND REPOSITORIES", "", 0},
        order_case{"SERVER MSG GET LIST TAPE CARTRIDGES SUCCEEDED:", "", 0},
        order_case{"_read_failed_", "", 0}));

// Any reply that matches no test, even an empty one, becomes a Failure whose text is the fixed
// message, two blanks, and then the whole reply unchanged, including non-ASCII bytes.
TEST(RepliesCatchAll, NamesTheWholeReplyAfterTwoBlanks) {
  struct catch_all_case {
    std::string reply;
    std::string message;
  };
  const catch_all_case cases[] = {
      {"", "We don't know how to parse this server response:  "},
      {"OK", "We don't know how to parse this server response:  OK"},
      {"_read_failed_", "We don't know how to parse this server response:  _read_failed_"},
      {"SEND REPOSITORIES", "We don't know how to parse this server response:  SEND REPOSITORIES"},
      {"R\xc3\xa9ponse", "We don't know how to parse this server response:  R\xc3\xa9ponse"},
  };
  for (const catch_all_case& c : cases) {
    // Besides the status, the result's text must decode to exactly the expected UTF-8 and must
    // have the "text" shape.
    const VXGUI::ResultPair result = interpret(c.reply);
    EXPECT_EQ(result.first, VXGUI::Failure) << c.reply;
    EXPECT_EQ(utf8_of(result.second), c.message);
    EXPECT_EQ(shape_of(result.second), "text");
  }
}

}  // namespace
