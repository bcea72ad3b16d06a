/*
 * Tests parse_json_string_map, which turns a JSON object's members into a map of texts, and
 * parse_json_for_keys, which follows a path of keys through nested objects and returns the value
 * found as text. Parse failures and non-object values give an empty result and log an error
 * through LoggingFixture, tagged with boost::json for parse failures.
 */
#include "common/text/json_maps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/logging/logging_test_support.h"

namespace {

using velarion_common::parse_json_for_keys;
using velarion_common::parse_json_string_map;
using Map = std::map<std::string, std::string>;

class CommonJsonMaps : public logging_test::LoggingFixture {
 protected:
  // True when the captured log contains the part anywhere.
  bool logged(const std::string& part) const { return log_text().find(part) != std::string::npos; }
};

TEST_F(CommonJsonMaps, MembersBecomeTexts) {
  const Map members = parse_json_string_map(
      R"({"name":"vault","size":12,"ratio":1.5,"on":true,"none":null,"list":[1,"a"],)"
      R"("nested":{"b":{"c":"d"}},"quote":"say \"hi\"\n","empty":"","\"q\"":"x","unicode":"\u00e9"})");
  // Numbers and literals keep their JSON text, with 1.5 written as "1.5E0", and arrays and objects
  // are written back compactly.
  const Map expected{{"name", "vault"},
                     {"size", "12"},
                     {"ratio", "1.5E0"},
                     {"on", "true"},
                     {"none", "null"},
                     {"list", R"([1,"a"])"},
                     {"nested", R"({"b":{"c":"d"}})"},
                     {"quote", R"(say \"hi\"\n)"},
                     {"empty", ""},
                     {"q", "x"},
                     {"unicode", "\xc3\xa9"}};
  EXPECT_EQ(members, expected);
  EXPECT_FALSE(logged("Error"));
}

TEST_F(CommonJsonMaps, EmptyObjectAndDuplicateKeys) {
  EXPECT_EQ(parse_json_string_map("{}"), Map{});
  // A duplicated key keeps its last value.
  EXPECT_EQ(parse_json_string_map(R"( {"a":1,"a":2} )"), (Map{{"a", "2"}}));
  EXPECT_FALSE(logged("Error"));
}

TEST_F(CommonJsonMaps, TopValueThatIsNotAnObject) {
  for (const char* json : {"[1,2]", "\"text\"", "5", "null"}) {
    EXPECT_EQ(parse_json_string_map(json), Map{}) << json;
  }
  EXPECT_TRUE(logged("velarion_common::parse_json_string_map(const std::string&): json value is not an object"))
      << log_text();
}

TEST_F(CommonJsonMaps, ParseErrorsGiveAnEmptyMap) {
  // depth32 puts 31 arrays inside the object, 32 levels in all, and must parse; depth33 adds one
  // more level and must fail with the other inputs.
  std::string depth32 = R"({"a":)", depth33 = R"({"a":)";
  for (int i = 0; i < 31; ++i) depth32 += '[';
  for (int i = 0; i < 31; ++i) depth32 += ']';
  for (int i = 0; i < 32; ++i) depth33 += '[';
  for (int i = 0; i < 32; ++i) depth33 += ']';
  depth32 += '}';
  depth33 += '}';
  EXPECT_EQ(parse_json_string_map(depth32).size(), 1u);
  EXPECT_FALSE(logged("Error"));

  // A trailing comma, a comment, an invalid UTF-8 byte, a truncated or empty input, trailing text
  // and single quotes must each give an empty map.
  for (const std::string& json : {depth33, std::string(R"({"a":1,})"), std::string("{\"a\":1 /* c */}"),
                                  std::string("{\"a\":\"\xff\"}"), std::string("{\"a\":"), std::string(""),
                                  std::string(R"({"a":1} x)"), std::string("{'a':1}")}) {
    EXPECT_EQ(parse_json_string_map(json), Map{}) << json;
  }
  EXPECT_TRUE(logged(": boost::json: "));
}

TEST_F(CommonJsonMaps, KeyPaths) {
  const std::string json = R"({"a":{"b":{"c":"deep"},"n":7},"s":"top","e":""})";
  // An empty path returns the text unchanged; a found string is unquoted, an object is written
  // back, and an empty string or a missing key both give "".
  EXPECT_EQ(parse_json_for_keys(json, {}), json);
  EXPECT_EQ(parse_json_for_keys(json, {"s"}), "top");
  EXPECT_EQ(parse_json_for_keys(json, {"a", "n"}), "7");
  EXPECT_EQ(parse_json_for_keys(json, {"a", "b", "c"}), "deep");
  EXPECT_EQ(parse_json_for_keys(json, {"a", "b"}), R"({"c":"deep"})");
  EXPECT_EQ(parse_json_for_keys(json, {"e"}), "");
  EXPECT_EQ(parse_json_for_keys(json, {"missing"}), "");
  EXPECT_EQ(parse_json_for_keys(json, {"a", "missing"}), "");
  EXPECT_FALSE(logged("Error"));
  // A step into a value that is not an object finds nothing.
  EXPECT_EQ(parse_json_for_keys(json, {"a", "n", "x"}), "");
  EXPECT_TRUE(logged("json value is not an object"));
  EXPECT_EQ(parse_json_for_keys(json, {"s", "x"}), "");
  EXPECT_TRUE(logged(": boost::json: "));
}

}  // namespace
