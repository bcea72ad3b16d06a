// The payload record types and their wire format: archives as a sender
// built on Boost 1.81's text_oarchive writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/channel/payload_archives.h"

namespace {

using vx_test::decode;
using vx_test::device;
using vx_test::fields;
using vx_test::write_archive;

// Eight "-" values, one for each field that `fields` lists in archive order; a record nobody has
// set reads this way, and the second record of two_devices_archive carries them as eight "1 -"
// pairs.
const std::vector<std::string> all_dashes(8, "-");

// Two devices: the class information of vx_lsscsi ("0 0": not tracked,
// version 0) comes once, after the list's count, before the first record.
const std::string two_devices_archive =
    "22 serialization::archive 19 0 0 2 0 0 0 "
    "9 [1:0:0:0] 4 tape 4 VEND 7 MODEL 1 4 0100 8 /dev/st1 8 /dev/sg1 5 lun 1 "
    "1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 -\n";

// One changer without drives: its medium, then an empty map.
const std::string changer_without_drives_archive =
    "22 serialization::archive 19 0 0 1 0 0 0 0 0 "
    "9 [5:0:0:0] 4 tape 4 VEND 7 MODEL 5 4 0100 8 /dev/st5 8 /dev/sg5 5 lun 5 "
    "0 0 0 0\n";

// All three record types start out empty. A device or a changer's medium holds dashes, a changer
// has no drives, a path is empty, and each reports class version zero.
TEST(PayloadsRecords, DefaultRecordsHoldDashesAndVersionZero) {
  const vx_lsscsi d;
  EXPECT_EQ(fields(d), all_dashes);
  EXPECT_EQ(d.version(), "0");

  vx_ext_lsscsi changer;
  EXPECT_EQ(fields(changer.Get_medium()), all_dashes);
  EXPECT_TRUE(changer.Get_drives().empty());
  EXPECT_EQ(changer.class_version(), 0u);

  const serialized_path path;
  EXPECT_EQ(path.path, "");
  EXPECT_EQ(path.class_version, 0u);
}

// Set_lun squeezes every run of whitespace down to the run's first character and drops runs at
// either end. For example, "a \t b" keeps the blank that opens its run and gives "a b", while "a\t
// b" keeps the tab and gives "a\tb". The eight-argument set stores its last argument exactly as
// given.
TEST(PayloadsRecords, SetLunTrimsButSetStoresTheLunUnchanged) {
  struct row {
    std::string given, trimmed;
  };
  const std::vector<row> rows = {
      {"  lun  7  ", "lun 7"},
      {"a \t b", "a b"},     // a run keeps its first character
      {"a\t  b", "a\tb"},
      {"\t\n", ""},
      {"plain", "plain"},
  };
  // Each row uses a fresh record, so the lun that set stores in one row cannot affect the next
  // row's Set_lun.
  for (const auto& r : rows) {
    vx_lsscsi d;
    d.Set_lun(r.given);
    EXPECT_EQ(d.lun(), r.trimmed) << '"' << r.given << '"';
    d.set("p", "t", "v", "m", "r", "dp", "sg", r.given);
    EXPECT_EQ(d.lun(), r.given);
  }
}

// Each setter gets a different digit, so a setter that writes the wrong field, or a field out of
// archive order, breaks the sequence 1 to 8.
TEST(PayloadsRecords, SettersAssignTheirFieldInArchiveOrder) {
  vx_lsscsi d;
  d.Set_scsi_path("1");
  d.Set_device_type("2");
  d.Set_vendor("3");
  d.Set_model("4");
  d.Set_revision("5");
  d.Set_device_path("6");
  d.Set_sg_device_path("7");
  d.Set_lun("8");
  EXPECT_EQ(fields(d), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// The list round-trips both ways: writing must give the literal archive byte for byte, and reading
// it back must rebuild both records with version "0".
TEST(PayloadsRecords, ListOfTwoDevicesCarriesClassInformationOnce) {
  const std::vector<vx_lsscsi> devices = {device("1"), vx_lsscsi()};
  EXPECT_EQ(write_archive(devices), two_devices_archive);

  const auto loaded = decode<std::vector<vx_lsscsi>>(two_devices_archive);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(fields(loaded[0]), fields(device("1")));
  EXPECT_EQ(fields(loaded[1]), all_dashes);
  EXPECT_EQ(loaded[0].version(), "0");
  EXPECT_EQ(loaded[1].version(), "0");
}

// The changer's medium takes its fields from device("5"). Its drive map, left empty, must survive
// writing and reading as an empty map rather than as a missing one.
TEST(PayloadsRecords, ChangerWithoutDrivesLoadsAnEmptyMap) {
  vx_ext_lsscsi changer;
  changer.Get_medium() = device("5");
  EXPECT_EQ(write_archive(std::vector<vx_ext_lsscsi>{changer}), changer_without_drives_archive);

  const auto loaded = decode<std::vector<vx_ext_lsscsi>>(changer_without_drives_archive);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(fields(loaded[0].Get_medium()), fields(device("5")));
  EXPECT_TRUE(loaded[0].Get_drives().empty());
}

// Drives are inserted "drive b" first but must come back as "drive a", "drive b". The second
// changer's default medium and default drive "z" must still load as dashes.
TEST(PayloadsRecords, ChangerDrivesLoadInKeyOrderWithOneClassInformation) {
  std::vector<vx_ext_lsscsi> changers(2);
  changers[0].Get_medium() = device("0");
  changers[0].Get_drives()["drive b"] = device("2");
  changers[0].Get_drives()["drive a"] = device("1");
  changers[1].Get_drives()["z"] = vx_lsscsi();
  const std::string body = write_archive(changers);

  const auto loaded = decode<std::vector<vx_ext_lsscsi>>(body);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(fields(loaded[0].Get_medium()), fields(device("0")));
  std::vector<std::string> keys;
  for (const auto& [key, drive] : loaded[0].Get_drives()) {
    keys.push_back(key);
    EXPECT_EQ(fields(drive), fields(device(key == "drive a" ? "1" : "2")));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"drive a", "drive b"}));
  ASSERT_EQ(loaded[1].Get_drives().size(), 1u);
  EXPECT_EQ(fields(loaded[1].Get_drives().at("z")), all_dashes);
}

// The class version comes from the archive, not from the program's own
// declaration: a sender's version 3 is what version() reports.
TEST(PayloadsRecords, ClassVersionIsTheOneTheArchiveCarries) {
  // The fourth number after "serialization::archive 19 0 0" is the class version. Swapping "0" for
  // "3" keeps the string nine bytes long, so nothing after it shifts.
  std::string body = two_devices_archive;
  body.replace(body.find("2 0 0 0 9"), 9, "2 0 0 3 9");
  const auto devices = decode<std::vector<vx_lsscsi>>(body);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].version(), "3");
  EXPECT_EQ(devices[1].version(), "3");

  // In "1 0 0 2 2 /a" the 2 after "1 0 0" is the class version, and the next 2 is the length of
  // "/a".
  const auto paths = decode<std::vector<serialized_path>>(
      "22 serialization::archive 19 0 0 1 0 0 2 2 /a\n");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].path, "/a");
  EXPECT_EQ(paths[0].class_version, 2u);

  // Only the changer's own version is raised to 4. Its medium still reports "0", so each class
  // keeps its own version.
  std::string changer = changer_without_drives_archive;
  changer.replace(changer.find("1 0 0 0 0 0"), 11, "1 0 0 4 0 0");
  const auto changers = decode<std::vector<vx_ext_lsscsi>>(changer);
  ASSERT_EQ(changers.size(), 1u);
  EXPECT_EQ(changers[0].class_version(), 4u);
  EXPECT_EQ(changers[0].Get_medium().version(), "0");
}

// Strings are written as a length and then their bytes, so "8 /etc/a b" keeps the blank inside the
// path without any quoting.
TEST(PayloadsRecords, CatalogueLoadsEveryPathInOrder) {
  const std::vector<serialized_path> catalogue = {{"/", 0}, {"/etc", 0}, {"/etc/a b", 0}};
  const std::string body = write_archive(catalogue);
  EXPECT_EQ(body, "22 serialization::archive 19 0 0 3 0 0 0 1 / 4 /etc 8 /etc/a b\n");

  const auto loaded = decode<std::vector<serialized_path>>(body);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].path, "/");
  EXPECT_EQ(loaded[1].path, "/etc");
  EXPECT_EQ(loaded[2].path, "/etc/a b");
}

}  // namespace
