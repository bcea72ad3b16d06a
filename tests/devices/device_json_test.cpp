/*
 * Checks the JSON that get_json and both save_to_json overloads produce for vx_lsscsi records.
 * Whole-list output is compared byte for byte: members are named device_1, device_2 and so on, and
 * the numbering starts again on each call. Single-record saves are checked to use one counter that
 * keeps rising across the process and to overwrite their file. A last test parses the document
 * with Boost.JSON for fields holding arbitrary bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "devices/device_json.h"
#include "tests/support/temp_root.h"

namespace velarion_lsscsi {
namespace {

vx_lsscsi disk(const std::string& n) {
  vx_lsscsi record;
  // Arguments go in the order scan path, type, vendor, model, revision, device path, generic path,
  // lun. The JSON lists lun right after model, so the two orders differ.
  record.set("[0:0:" + n + ":0]", "disk", "ATA", "DK1000", "CC43", "/dev/sd" + n, "/dev/sg" + n, "naa.5000c5" + n);
  return record;
}

std::string expected_member(const std::string& key, const std::string& n, bool last) {
  // The writer uses four-space indentation and escapes "/" as "\/". The version field is always
  // "0" and carries no comma. Only the last member ends without a comma.
  return "    \"" + key + "\": {\n"
         "        \"scsi_path\": \"[0:0:" + n + ":0]\",\n"
         "        \"device_type\": \"disk\",\n"
         "        \"vendor\": \"ATA\",\n"
         "        \"model\": \"DK1000\",\n"
         "        \"lun\": \"naa.5000c5" + n + "\",\n"
         "        \"revision\": \"CC43\",\n"
         "        \"device_path\": \"\\/dev\\/sd" + n + "\",\n"
         "        \"sg_device_path\": \"\\/dev\\/sg" + n + "\",\n"
         "        \"version\": \"0\"\n"
         "    }" + (last ? "\n" : ",\n");
}

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DeviceJson, MembersInOrderNumberedFromOneOnEveryCall) {
  const std::vector<vx_lsscsi> records{disk("a"), disk("b")};
  const std::string expected =
      "{\n" + expected_member("device_1", "a", false) + expected_member("device_2", "b", true) + "}\n";
  // The second identical call must match too, so numbering is not carried over between calls.
  EXPECT_EQ(get_json(records), expected);
  EXPECT_EQ(get_json(records), expected);
  // An empty list still gives a complete object: just the braces and their newlines.
  EXPECT_EQ(get_json({}), "{\n}\n");

  const auto dir = vx_test::make_temp_directory("vx_json_");
  save_to_json(records, (dir / "all.json").string());
  EXPECT_EQ(read(dir / "all.json"), expected);
  std::filesystem::remove_all(dir);
}

TEST(DeviceJson, SingleRecordsCountAcrossTheProcessIntoTruncatedFiles) {
  const auto dir = vx_test::make_temp_directory("vx_json_");
  const std::string file = (dir / "one.json").string();
  save_to_json(std::vector<vx_lsscsi>{disk("a"), disk("b"), disk("c")}, file);
  save_to_json(disk("x"), file);
  const std::string first = read(file);
  // The counter's value depends on every earlier single-record save in the process, so the test
  // reads it back from the file instead of expecting 1.
  const std::size_t at = first.find("\"device_");
  ASSERT_NE(at, std::string::npos);
  // The 8 skips the characters of "\"device_". For example, "\"device_4\": {" leaves "4\": {", and
  // stoi reads 4.
  const int number = std::stoi(first.substr(at + 8));
  save_to_json(disk("y"), (dir / "missing" / "never.json").string());  // counts, writes nothing
  save_to_json(disk("z"), file);
  // The file holds only z's member, so each save replaces the file instead of appending to it. The
  // number is two past x's because the failed save to y still used one.
  EXPECT_EQ(read(file), "{\n" + expected_member("device_" + std::to_string(number + 2), "z", true) + "}\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

// Bytes that are not UTF-8 used to reach the document raw, which JSON
// parsers then rejected.
TEST(DeviceJson, TheDocumentIsValidUtf8WhateverTheRecordsHold) {
  const std::string replacement = "\xef\xbf\xbd";
  // In the expected texts, each byte of an invalid sequence becomes its own replacement sequence.
  // The truncated sequence has two bytes and gets two replacements; the surrogate has three and
  // gets three.
  const struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"ASCII", "ATA", "ATA"},
      {"UTF-8 kept", "Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x92\xbe", "Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x92\xbe"},
      {"Latin-1 byte", "Gr\xf6" "\xdf" "e", "Gr" + replacement + replacement + "e"},
      {"lone continuation", "a\x80z", "a" + replacement + "z"},
      {"truncated sequence", "a\xe2\x82", "a" + replacement + replacement},
      {"overlong slash", "\xc0\xaf", replacement + replacement},
      {"surrogate", "\xed\xa0\x80", replacement + replacement + replacement},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"bytes never in UTF-8", "\xfe\xff", replacement + replacement},
      {"control characters", std::string("a\x01\x1f\x7f", 4), std::string("a\x01\x1f\x7f", 4)},
  };
  // The control-character case is shown unchanged after parsing. The parse succeeds only if the
  // writer escapes the bytes below 0x20, since raw ones are not allowed in a JSON string.
  for (const auto& c : cases) {
    vx_lsscsi record;
    // All eight fields get the same text, so every key is checked against the same expected value.
    record.set(c.text, c.text, c.text, c.text, c.text, c.text, c.text, c.text);
    const std::string document = get_json({record});
    boost::system::error_code error;
    // This overload reports failure through `error` instead of throwing, so the case name can be
    // printed.
    const boost::json::value parsed = boost::json::parse(document, error);
    ASSERT_FALSE(error) << c.what << ": " << error.message();
    const auto& fields = parsed.as_object().at("device_1").as_object();
    for (const char* key : {"scsi_path", "device_type", "vendor", "model", "lun", "revision", "device_path",
                            "sg_device_path"}) {
      EXPECT_EQ(fields.at(key).as_string(), c.shown) << c.what << " in " << key;
    }
  }
}

}  // namespace
}  // namespace velarion_lsscsi
