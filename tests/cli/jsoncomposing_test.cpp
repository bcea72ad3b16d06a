/*
 * Checks the JSON text that composeJsonFromResultPair makes from a server reply and a payload
 * value: the reply as a number under "result" first, then the payload under "resultBody" rendered
 * according to its kind. One table covers every value kind, including nested lists and maps; a
 * second test checks string escaping.
 */
#include "cli/jsoncomposing.h"

#include <gtest/gtest.h>

namespace {

using vx_values::byte_string;
using vx_values::text;
using vx_values::text_list;
using vx_values::value;
using vx_values::value_list;
using vx_values::value_map;

std::string document(VXGUI::ServerReply reply, value payload) {
  // Builds the pair the composer takes, so that each row only has to state its two inputs.
  return VXGUI::composeJsonFromResultPair({reply, std::move(payload)});
}

TEST(CliDocument, ResultFirstThenThePayloadOfEveryKind) {
  value_map map;
  map[u"b"] = value(text_list{u"x"});
  map[u"a"] = value(text(u"text"));
  const value nested(value_list{value(2u), value(text_list{u"p", u"q"}), value(value_list{value(1), value(text(u"s"))}),
                                value(map)});
  struct row {
    VXGUI::ServerReply reply;
    value payload;
    const char* expected;
  };
  // Failure, Success and Completed come out as 0, 1 and 2. An empty byte string gives null, like
  // an empty value. Map keys appear sorted, with "a" before "b", even though "b" was inserted
  // first.
  const row rows[] = {
      {VXGUI::Failure, value(text(u"It failed")), R"({"result":0,"resultBody":"It failed"})"},
      {VXGUI::Success, value(text_list{u"a", u"b"}), R"({"result":1,"resultBody":["a","b"]})"},
      {VXGUI::Success, value(text_list{}), R"({"result":1,"resultBody":[]})"},
      {VXGUI::Completed, value(text(u"done")), R"({"result":2,"resultBody":"done"})"},
      {VXGUI::Success, value(), R"({"result":1,"resultBody":null})"},
      {VXGUI::Success, value(17), R"({"result":1,"resultBody":17})"},
      {VXGUI::Success, value(true), R"({"result":1,"resultBody":true})"},
      {VXGUI::Success, value(byte_string{"bytes"}), R"({"result":1,"resultBody":"bytes"})"},
      {VXGUI::Success, value(byte_string{""}), R"({"result":1,"resultBody":null})"},
      {VXGUI::Success, nested, R"({"result":1,"resultBody":[2,["p","q"],[1,"s"],{"a":"text","b":["x"]}]})"},
  };
  for (const row& r : rows) EXPECT_EQ(document(r.reply, r.payload), r.expected);
}

TEST(CliDocument, StringsAreEscapedOnOneLine) {
  const text message = u"quote \" backslash \\ tab \t newline \n bell \x07 Gr\u00fc\u00dfe \u2713";
  const std::string json = document(VXGUI::Failure, value(message));
  EXPECT_EQ(json, "{\"result\":0,\"resultBody\":\"quote \\\" backslash \\\\ tab \\t newline \\n bell "
                  "\\u0007 Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93\"}");
  EXPECT_EQ(json.find('\n'), std::string::npos);
}

}  // namespace
