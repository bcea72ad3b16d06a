#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/device_json.h"
#include "tests/support/temp_root.h"

namespace velarion_lsscsi {
namespace {

vx_lsscsi disk(const std::string& n) {
  vx_lsscsi record;
  record.set("[0:0:" + n + ":0]", "disk", "ATA", "DK1000", "CC43", "/dev/sd" + n, "/dev/sg" + n, "naa.5000c5" + n);
  return record;
}

std::string expected_member(const std::string& key, const std::string& n, bool last) {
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
  EXPECT_EQ(get_json(records), expected);
  EXPECT_EQ(get_json(records), expected);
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
  const std::size_t at = first.find("\"device_");
  ASSERT_NE(at, std::string::npos);
  const int number = std::stoi(first.substr(at + 8));
  save_to_json(disk("y"), (dir / "missing" / "never.json").string());  // counts, writes nothing
  save_to_json(disk("z"), file);
  EXPECT_EQ(read(file), "{\n" + expected_member("device_" + std::to_string(number + 2), "z", true) + "}\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velarion_lsscsi
