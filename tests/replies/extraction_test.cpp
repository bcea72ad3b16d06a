// How rows cut their values out of the reply text: the field, the rest, the
// progress report, the repository chain, split items and report parts.

#include <string>

#include <gtest/gtest.h>

#include "reply_test_support.h"

namespace {

using namespace vx_test;

// One reply and the JSON expected for the payload half of interpret's result; interpret is called
// with the reply alone.
struct text_case {
  std::string reply;
  std::string expected;  // the payload as printed
};

// Every case goes through the whole interpretation, so the keyword length,
// the decoding and the message template are part of what is checked.
void expect_payloads(const std::vector<text_case>& cases) {
  for (const text_case& c : cases) {
    // The reply is streamed into the failure message so a failing entry names itself, and EXPECT
    // lets the remaining entries still run.
    EXPECT_EQ(json_of(interpret(c.reply).second), c.expected) << c.reply;
  }
}

// The field is the text between the keyword's colon and the next colon: "10:24" gives "10". A
// blank right after the colon stays in the field and the template adds its own, giving two blanks;
// an empty field leaves the template with its trailing blank.
TEST(RepliesExtraction, FieldEndsAtTheSecondColonAndKeepsALeadingBlank) {
  expect_payloads({
      {"BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL:1024",
       R"("Block device size was increased to actual: 1024")"},
      {"BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL:10:24",
       R"("Block device size was increased to actual: 10")"},
      {"BLOCK DEVICE SIZE WAS INCREASED TO ACTUAL: 1024",
       R"("Block device size was increased to actual:  1024")"},
      {"UNABLE TO INCREASE BLOCK DEVICE SIZE:", R"("Unable to increase block device size: ")"},
      {"BLOCK DEVICE EXISTS IN POOL WITH SIGNATURE: ab:cd",
       R"("Block device is associated with pool already and has signature:  ab")"},
  });
}

// The rest is everything after the keyword, colons included, with no separator needed: "WRONG
// REPLYxyz" gives "xyz", and "STATUS:done:ok" keeps "done:ok" whole. Non-ASCII bytes pass through
// unchanged.
TEST(RepliesExtraction, RestStartsRightAfterTheKeyword) {
  expect_payloads({
      {"WRONG REPLYxyz", R"("Wrong client's reply: xyz")"},
      {"WRONG REPLY", R"("Wrong client's reply: ")"},
      {"WRONG CLIENT ID: 12", R"("Internal server error: This task belongs to wrong client id:  12")"},
      {"TASK WAS COMPLITED EARLY. STATUS:done:ok",
       R"("There is no reason to kill this task. It was completed earlier with the status: done:ok")"},
      {"FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE: /mnt/\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba",
       "\"Current block device already has a file system: /mnt/\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba\""},
      {"VXM GROUPS LDAP: a:SEPARATE:b", R"(" a:SEPARATE:b")"},
      {"NO SUCH ENTITIES DESC IN THIS MEDIA", R"("Sending entities failed: ")"},
      // A "%1" sent by the server is a value, never a second placeholder.
      {"TASK WAS ADDED TO QUEUE:%1 %2", R"("Task %1 %2 was added to a queue")"},
  });
}

// Each ":SEPARATE:" becomes ":" and each "-1" becomes "0" wherever it occurs, not only as a whole
// number: "-15" gives "05" and "-1-1" gives "00".
TEST(RepliesExtraction, ProgressTurnsSeparatorsToColonsAndMinusOneToZero) {
  expect_payloads({
      {"SEND TASKS PROGRESS:", R"("")"},
      {"SEND TASKS PROGRESS:12:SEPARATE:-1", R"("12:0")"},
      {"SEND TASKS PROGRESS:-15", R"("05")"},
      {"SEND TASKS PROGRESS:3:SEPARATE:40:SEPARATE:-1-1", R"("3:40:00")"},
  });
}

// Parts split on ":SEPARATE:" are taken two at a time, each pair printed second part first; an odd
// last part is dropped and fewer than two parts give an empty list. ":PWD_SEPARATE:" splits a part
// further. In the overlapping case the split runs left to right, giving "", "SEPARATE", "" and so
// one pair plus a dropped third.
TEST(RepliesExtraction, RepositoryChainPairsPartsSecondFirst) {
  const std::string keyword = "BACKUP TASKS IN PROGRESS BY REPOSITORY CHAIN:";
  expect_payloads({
      {keyword, "[]"},
      {keyword + "no separator", "[]"},
      {keyword + "a:SEPARATE:b", R"([[["b"],["a"]]])"},
      {keyword + "a:SEPARATE:b:SEPARATE:c", R"([[["b"],["a"]]])"},
      {keyword + "a:SEPARATE:b:SEPARATE:c:SEPARATE:d", R"([[["b"],["a"]],[["d"],["c"]]])"},
      {keyword + "a:SEPARATE:b:SEPARATE:c:SEPARATE:d:SEPARATE:e",
       R"([[["b"],["a"]],[["d"],["c"]]])"},
      {keyword + "t1:PWD_SEPARATE:t2:SEPARATE:r1", R"([[["r1"],["t1","t2"]]])"},
      {keyword + ":SEPARATE:", R"([[[""],[""]]])"},
      // Regression: overlapping separators once promised a part the split never made.
      {keyword + ":SEPARATE:SEPARATE:SEPARATE:", R"([[["SEPARATE"],[""]]])"},
  });
  // The JSON alone does not show that each side is a texts list, so the kind is checked too.
  EXPECT_EQ(shape_of(interpret(keyword + "a:SEPARATE:b").second), "list(list(texts,texts))");
}

// Items split on ":PWD_SEPARATE:" and the last one is shown; with no separator the whole reply is
// the only item, and a trailing separator leaves an empty last item.
TEST(RepliesExtraction, ClientAliveTimeoutIsTheLastItem) {
  expect_payloads({
      {"CLIENT ALIVE TIMEOUT", R"("CLIENT ALIVE TIMEOUT")"},
      {"CLIENT ALIVE TIMEOUT:PWD_SEPARATE:300", R"("300")"},
      {"CLIENT ALIVE TIMEOUT:PWD_SEPARATE:60:PWD_SEPARATE:300", R"("300")"},
      {"CLIENT ALIVE TIMEOUT:PWD_SEPARATE:", R"("")"},
  });
}

// A part ends where its keyword appears again, keeping the blank before it. For CEF REPORTING INFO
// the part splits on ":PWD_SEPARATE:"; an empty part gives [] but a trailing separator yields an
// empty item.
TEST(RepliesExtraction, ReportPartEndsAtARepeatedKeyword) {
  expect_payloads({
      {"REPORT ACTION FAILURE:", R"("")"},
      {"REPORT ACTION FAILURE:disk full", R"("disk full")"},
      {"REPORT ACTION FAILURE:a REPORT ACTION FAILURE:b", R"("a ")"},
      {"CEF REPORTING FAILURE:", R"("Operation on reporting point failed\n")"},
      {"CEF REPORTING FAILURE:x CEF REPORTING FAILURE:y",
       R"("Operation on reporting point failed\nx ")"},
      {"CEF REPORTING INFO:", "[]"},
      {"CEF REPORTING INFO:host", R"(["host"])"},
      {"CEF REPORTING INFO:a:PWD_SEPARATE:", R"(["a",""])"},
      {"CEF REPORTING INFO:a:PWD_SEPARATE:b CEF REPORTING INFO:c", R"(["a","b "])"},
  });
  // REPORT ACTION FAILURE prints the part bare, with no template, yet is still a Failure.
  EXPECT_EQ(interpret("REPORT ACTION FAILURE:disk full").first, VXGUI::Failure);
  // Even with no items the kind stays texts.
  EXPECT_EQ(shape_of(interpret("CEF REPORTING INFO:").second), "texts");
}

// The value after the keyword is read as an integer: surrounding blanks and a sign are accepted,
// while words, trailing characters, nothing at all or 99999999999 all give 0.
TEST(RepliesExtraction, CustomRestoreClientIsAnIntegerOrZero) {
  const std::string keyword = "VX SUITABLE CLIENT FOR CUSTOM RESTORE:";
  expect_payloads({
      {keyword + "17", "17"},
      {keyword + " 17 ", "17"},
      {keyword + "-3", "-3"},
      {keyword + "client", "0"},
      {keyword + "17x", "0"},
      {keyword, "0"},
      {keyword + "99999999999", "0"},
  });
  // The fallback 0 keeps the int kind.
  EXPECT_EQ(shape_of(interpret(keyword + "client").second), "int");
}

// These rows print their keyword inside the message and ignore whatever follows it, with or
// without a colon.
TEST(RepliesExtraction, SomeRowsShowTheirKeywordNotWhatFollows) {
  expect_payloads({
      {"VELARION BLOCK DEVICE SIGNATURE EXISTS",
       R"("Block device can't be added. It has file system already. VELARION BLOCK DEVICE SIGNATURE EXISTS")"},
      {"VELARION BLOCK DEVICE SIGNATURE EXISTS:/dev/sdc",
       R"("Block device can't be added. It has file system already. VELARION BLOCK DEVICE SIGNATURE EXISTS")"},
      {"REQUEST_TIMEDOUT", R"("Response time from server expired. REQUEST_TIMEDOUT")"},
      {"REQUEST_TIMEDOUT:30", R"("Response time from server expired. REQUEST_TIMEDOUT")"},
  });
}

// Empty items are kept; the join differs by row: ", " for pool changes, "," for active tasks, and
// a lone item prints with no join.
TEST(RepliesExtraction, ListsInMessagesKeepEmptyItems) {
  expect_payloads({
      {"CHANGE ANY TAPE LIBRARY CARTRIDGES FAILED:",
       R"("Pool changing operation was failed for several cartridges. List of cartridges: ")"},
      {"CHANGE ANY TAPE LIBRARY CARTRIDGES FAILED:A1:SEPARATE:",
       R"("Pool changing operation was failed for several cartridges. List of cartridges: A1, ")"},
      {"SERVER MSG REMOVE TAPE CARTRIDGES FAILED:A1",
       R"("Removing operation was failed for several cartridges.\n A1")"},
      {"CANT DELETE. ACTIVE TASKS EXISTS:7:SEPARATE:9:SEPARATE:11",
       R"("There are active tasks for current tape librarary. List of tasks: 7,9,11")"},
  });
}

// With an empty value or a second colon the message shows "no data" in place of the IDs.
TEST(RepliesExtraction, CartridgeIdsNeedExactlyOneColon) {
  const std::string keyword = "SRV MSG CANT SWITCH TAPE ANY LIBRARY CARTRIDGE STATUS:";
  const std::string message = "Can't switch status for tape library cartridge(s) with following IDs: ";
  expect_payloads({
      {keyword + "5,6", '"' + message + "5,6\""},
      {keyword, '"' + message + "no data\""},
      {keyword + "5:6", '"' + message + "no data\""},
  });
}

// Only sequences of ESC, '[', digits and semicolons ending in 'm' are removed; other sequences
// such as "[2K", an 'm' with no digits, carriage returns and non-ASCII text stay.
TEST(RepliesExtraction, TaskLogLosesColourSequencesOnly) {
  struct log_case {
    std::string log;
    std::string expected;
  };
  // A multibyte fragment split by a sequence becomes two separate identical sequences, and the
  // three-byte prefix is dropped at the start of the log but kept when a sequence comes before it.
  const log_case cases[] = {
      {"\x1b[0;32mword\x1b[0m", "word"},
      {"a\x1b[1;31;40mb\x1b[0mc\n", "abc\n"},
      {"erase\x1b[2K line", "erase\x1b[2K line"},
      {"no digits\x1b[m", "no digits\x1b[m"},
      {"\xc3\xa9t\xc3\xa9\r\n", "\xc3\xa9t\xc3\xa9\r\n"},
      {"", ""},
      // Digits of other scripts count; the log is decoded before the
      // sequences go, so bytes on either side of one never join.
      {"x\x1b[\xd9\xa3;1my", "xy"},
      {"\xc3\x1b[1m\xa9", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xef\xbb\xbf\x1b[1mx", "x"},
      {"\x1b[1m\xef\xbb\xbfx", "\xef\xbb\xbfx"},
  };
  // Each log goes through row 1 on its own payloads.
  for (const log_case& c : cases) {
    vxm_payloads payloads;
    payloads.task_log = c.log;
    const VXGUI::ResultPair result = interpret("SEND SERVER TASK LOG", "", payloads);
    const std::string json = json_of(result.second);
    // The task log prints as a one-element list; ASSERT ends the whole test here, since the
    // slicing below relies on the brackets.
    ASSERT_EQ(json.substr(0, 1) + json.substr(json.size() - 1), "[]") << json;
    // The inner JSON string is decoded with text_of_json so the comparison is on raw text with
    // escapes undone.
    EXPECT_EQ(text_of_json(json.substr(1, json.size() - 2)), c.expected);
  }
}

}  // namespace
