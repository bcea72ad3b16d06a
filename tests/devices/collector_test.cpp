/*
 * Tests scsi_collector against a fake sysfs and device tree from fake_host. collect runs a SCSI
 * pass and an NVMe pass and returns 1 when either fails; each call appends to the records, and
 * devices(mask, form) filters them by a type mask and formats the LUN column by form. Standard
 * error is captured and the log file read back to check which messages reach each destination and
 * their wording. Further tests show that a failing SCSI step ends its pass, that a failing NVMe
 * namespace fails the pass while later controllers are still collected, and that the caller's
 * working directory is restored either way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "devices/scsi_collector.h"
#include "devices/working_directory.h"
#include "tests/devices/fake_host.h"
#include "tests/devices/inventory_tree.h"

namespace velarion_lsscsi {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Coloured destinations (standard error, the log file) show Error and Warning
// texts with inner runs of blanks cut to one.

std::vector<std::vector<std::string>> fields(const std::vector<vx_lsscsi>& records) {
  // Each record becomes its eight shown columns in a fixed order, so a whole inventory is compared
  // with expected_inventory in one check.
  std::vector<std::vector<std::string>> result;
  for (const auto& r : records) {
    result.push_back({r.scsi_path(), r.device_type(), r.vendor(), r.model(), r.revision(), r.device_path(),
                      r.sg_device_path(), r.lun()});
  }
  return result;
}

// Keeps only path and LUN, the two columns the filtering and failure tests vary.
std::vector<std::pair<std::string, std::string>> paths_and_luns(const std::vector<vx_lsscsi>& records) {
  std::vector<std::pair<std::string, std::string>> result;
  for (const auto& r : records) result.emplace_back(r.scsi_path(), r.lun());
  return result;
}

// The full inventory under TYPES_ALL and form 2 matches and prints nothing; a second collect does
// not reset, so the record count doubles.
TEST(Collector, CollectsEveryKindOfDeviceInOrder) {
  vx_test::fake_host host;
  vx_test::build_inventory(host, true);
  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 0);
  EXPECT_EQ(fields(collector.devices(TYPES_ALL, 2)), vx_test::expected_inventory(host.dev().string()));
  EXPECT_EQ(err.text(), "");

  EXPECT_EQ(collector.collect(), 0);  // appends again
  EXPECT_EQ(collector.devices(TYPES_ALL, 2).size(), 2 * vx_test::expected_inventory("").size());
}

// With one SCSI unit and no NVMe class the NVMe pass still succeeds, and its Info line, prefixed
// with the function signature, reaches the log but not standard error.
TEST(Collector, HostWithoutNvmeLogsAnInfoToTheFileOnly) {
  vx_test::fake_host host;
  host.logical_unit("0:0:0:0", "0");
  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 0);
  EXPECT_EQ(collector.devices(TYPES_ALL, 2).size(), 1u);
  EXPECT_EQ(err.text(), "");
  EXPECT_THAT(host.log_text(),
              HasSubstr("Info: int velarion_lsscsi::scsi_collector::gather_nvme_devices_info(): no nvme devices were found!"));
}

// Without a bus directory the SCSI pass fails and reports to both destinations, yet controller
// nvme0 with cntlid 1 and namespace 1 still gives [N:0:1:1] with LUN none.
TEST(Collector, HostWithoutScsiFailsTheScsiPassButStillCollectsNvme) {
  vx_test::fake_host host;
  host.file("class/nvme/nvme0/model", "ABC 512G\n");
  host.file("class/nvme/nvme0/cntlid", "1\n");
  host.dir("class/nvme/nvme0/nvme0n1");
  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 1);
  EXPECT_THAT(paths_and_luns(collector.devices(TYPES_ALL, 2)), ElementsAre(std::pair<std::string, std::string>("[N:0:1:1]", "none")));
  EXPECT_THAT(err.text(), HasSubstr("Error:  scsi mid level may not be loaded!"));
  EXPECT_THAT(host.log_text(),
              HasSubstr("int velarion_lsscsi::scsi_collector::gather_scsi_devices_info(): scsi mid level may not be loaded!"));
  EXPECT_FALSE(scsi_subsystem_missing());  // without a bus directory, no sysfs tree to judge by

  // Where the SCSI devices directory is known to be missing, the NVMe pass alone.
  host.dir("bus");
  EXPECT_TRUE(scsi_subsystem_missing());
  scsi_collector nvme_only;
  vx_test::stderr_capture quiet;
  // The nvme_only pass skips SCSI, so collect returns 0 and standard error stays empty.
  EXPECT_EQ(nvme_only.collect(scsi_collector::passes::nvme_only), 0);
  EXPECT_THAT(paths_and_luns(nvme_only.devices(TYPES_ALL, 2)),
              ElementsAre(std::pair<std::string, std::string>("[N:0:1:1]", "none")));
  EXPECT_EQ(quiet.text(), "");
}

// A cntlid of "x" is not a number: a warning is logged and the controller shows as -1; nvme0n1nv
// yields no namespace id, so that namespace fails and collect returns 1 with only nvme0n1
// recorded.
TEST(Collector, NvmeNamesAndAttributesThatCannotBeRead) {
  vx_test::fake_host host;
  host.dir("bus/scsi/devices");
  host.file("class/nvme/nvme0/model", "ABC 512G\n");
  host.file("class/nvme/nvme0/cntlid", "x\n");
  host.dir("class/nvme/nvme0/nvme0n1");
  host.dir("class/nvme/nvme0/nvme0n1nv");  // passes the selection, has no namespace id
  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 1);
  EXPECT_THAT(paths_and_luns(collector.devices(TYPES_ALL, 2)),
              ElementsAre(std::pair<std::string, std::string>("[N:0:-1:1]", "none")));
  // The warning names the full attribute path, so the expected text is built from the controller
  // directory.
  const std::string controller = (host.sys() / "class/nvme/nvme0").string();
  EXPECT_THAT(err.text(), HasSubstr("Error:  unable to find nsid in  nvme0n1nv"));
  EXPECT_THAT(err.text(), HasSubstr("Error at getting info of 1 nvme device"));
  const std::string log = host.log_text();
  EXPECT_THAT(log, HasSubstr("Warning: Unexpected '" + controller + "/cntlid' content:(x)"));
  EXPECT_THAT(log, HasSubstr("get_nvme_device_entry(const char*, std::size_t, const char*, std::size_t, vx_lsscsi&): "
                             "unable to find nsid in nvme0n1nv"));
  EXPECT_THAT(log, HasSubstr("gather_nvme_devices_info()Error at getting info of 1 nvme device"));
}

// A namespace that fails on the first controller used to be hidden by a
// later controller's success: collect returned 0 with records missing.
TEST(Collector, AFailedNamespaceFailsThePassWhateverFollows) {
  // nvme0's only namespace fails while nvme1 succeeds: nvme1 is still recorded as [N:1:2:1], but
  // collect returns 1.
  vx_test::fake_host host;
  host.dir("bus/scsi/devices");
  host.file("class/nvme/nvme0/model", "ABC\n");
  host.file("class/nvme/nvme0/cntlid", "1\n");
  host.dir("class/nvme/nvme0/nvme0n1nv");  // fails the namespace step
  host.file("class/nvme/nvme1/model", "DEF\n");
  host.file("class/nvme/nvme1/cntlid", "2\n");
  host.dir("class/nvme/nvme1/nvme1n1");
  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 1);
  EXPECT_THAT(paths_and_luns(collector.devices(TYPES_ALL, 2)),
              ElementsAre(std::pair<std::string, std::string>("[N:1:2:1]", "none")));
}

// Guards against collect leaving the process in a sysfs directory.
TEST(Collector, RestoresTheCallersWorkingDirectory) {
  // A namespace directory without an id forces the NVMe pass to fail; the caller directory is
  // fresh, and the guard is restored before remove_all so the process does not sit in a removed
  // directory.
  vx_test::fake_host host;
  vx_test::build_inventory(host, false);
  host.dir("class/nvme/nvme10/nvme10n1nv");  // makes the NVMe pass fail
  const auto caller = vx_test::make_temp_directory("vx_caller_");
  working_directory_guard back;
  ASSERT_EQ(::chdir(caller.c_str()), 0);

  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 1);
  EXPECT_EQ(std::filesystem::current_path(), caller);
  back.restore();
  std::filesystem::remove_all(caller);
}

// A chain of directories below `dir` whose full path is longer than any
// working-directory buffer, and a link `name` in `dir` to its end.
class deep_directory {
 public:
  // Each level is created and opened relative to the previous level's descriptor, so no call takes
  // the long path; 16 names of 254 characters with separators make 4079 characters before dir's
  // own path, and the relative target makes the link resolve from dir.
  deep_directory(const std::filesystem::path& dir, const std::string& name) : dir_(dir) {
    int fd = ::open(dir.c_str(), O_DIRECTORY);
    std::string target;
    for (int k = 0; k < levels; ++k) {
      ::mkdirat(fd, part.c_str(), 0755);
      const int next = ::openat(fd, part.c_str(), O_DIRECTORY);
      ::close(fd);
      fd = next;
      target += (k ? "/" : "") + part;
    }
    ::close(fd);
    std::filesystem::create_directory_symlink(target, dir / name);
  }
  // remove_all cannot reach so deep by path.
  ~deep_directory() {
    // Every level is opened relative to its parent and all descriptors kept, then removal runs
    // deepest first: level k is closed and unlinked from level k - 1.
    std::vector<int> fds{::open(dir_.c_str(), O_DIRECTORY)};
    for (int k = 0; k < levels; ++k) fds.push_back(::openat(fds.back(), part.c_str(), O_DIRECTORY));
    for (int k = levels; k > 0; --k) {
      ::close(fds[k]);
      ::unlinkat(fds[k - 1], part.c_str(), AT_REMOVEDIR);
    }
    ::close(fds[0]);
  }

 private:
  static constexpr int levels = 16;
  const std::string part = std::string(254, 'd');
  std::filesystem::path dir_;
};

// The generic link of 0:0:1:0 leads into the deep chain; resolving it fails with the ERANGE text,
// which ends the SCSI pass, so 0:0:2:0 is not collected though it follows, and the working
// directory, set to "/" first, is "/" again afterwards.
TEST(Collector, AFailingScsiStepStopsThePassAndTheDirectoryIsStillRestored) {
  vx_test::fake_host host;
  host.logical_unit("0:0:0:0", "0");
  const std::string failing = host.logical_unit("0:0:1:0", "1");
  host.logical_unit("0:0:2:0", "0");
  deep_directory deep(host.sys() / failing, "generic");
  working_directory_guard back;
  ASSERT_EQ(::chdir("/"), 0);

  scsi_collector collector;
  vx_test::stderr_capture err;
  EXPECT_EQ(collector.collect(), 1);
  EXPECT_EQ(std::filesystem::current_path(), "/");
  EXPECT_THAT(paths_and_luns(collector.devices(TYPES_ALL, 2)),
              ElementsAre(std::pair<std::string, std::string>("[0:0:0:0]", "none")));
  const std::string dir = (host.sys() / "bus/scsi/devices").string();
  EXPECT_THAT(err.text(), HasSubstr(" error: Numerical result out of range"));
  EXPECT_THAT(err.text(), HasSubstr("Error while getting scsi device entry.  dir: " + dir + " name: 0:0:1:0"));
  EXPECT_THAT(host.log_text(), HasSubstr("gather_scsi_devices_info(): Error while getting scsi device entry. dir: " +
                                         dir + " name: 0:0:1:0"));
  EXPECT_THAT(host.log_text(), HasSubstr("get_scsi_device_entry(const char*, std::size_t, const char*, std::size_t, "
                                         "vx_lsscsi&): error: Numerical result out of range"));
}

// Under mask 0x06 form 0 shows the tape LUN as vendor, model and serial, form 1 the serial alone
// and form 2 (mask 0x04) adds "t10."; the four NVMe records appear under 0x06 but not 0x04, and
// masks 0x08 and 0x00 select nothing.
TEST(Collector, DevicesByTypeMaskAndLunForm) {
  vx_test::fake_host host;
  vx_test::build_inventory(host, false);
  // A disk with a blank model: every text "contains" the empty model.
  host.logical_unit("3:0:0:0", "0", "ATA", "   ");
  host.vpd("3:0:0:0", vx_test::vpd_page({{2, 0, 1, "ATA     SERIAL01"}}));
  scsi_collector collector;
  vx_test::stderr_capture err;
  ASSERT_EQ(collector.collect(), 0);

  using list = std::vector<std::pair<std::string, std::string>>;
  // The NVMe records come after the SCSI ones in every case whose mask includes them.
  const list nvme{{"[N:0:2:2]", "none"}, {"[N:0:2:12]", "none"}, {"[N:1:1:1]", "none"}, {"[N:10:7:1]", "none"}};
  auto with_nvme = [&nvme](list l) {
    l.insert(l.end(), nvme.begin(), nvme.end());
    return l;
  };
  const struct {
    std::uint32_t mask;
    std::uint32_t form;
    list expected;
  } cases[] = {
      {0x06, 0, with_nvme({{"[0:0:0:0]", "5000c500a1b2c3d4"}, {"[0:0:1:0]", "TAPECO TL5-DRIVE 1068000001"},
                           {"[0:0:2:0]", "none"}, {"[1:0:0:0]", "none"}, {"[3:0:0:0]", "ATA SERIAL01"}})},
      {0x06, 1, with_nvme({{"[0:0:0:0]", "5000c500a1b2c3d4"}, {"[0:0:1:0]", "1068000001"},
                           {"[0:0:2:0]", "none"}, {"[1:0:0:0]", "none"},
                           // Guards against cutting the first character when the model is empty.
                           {"[3:0:0:0]", "ATA SERIAL01"}})},
      {0x04, 2, {{"[0:0:1:0]", "t10.TAPECO TL5-DRIVE 1068000001"}, {"[0:0:2:0]", "none"}, {"[1:0:0:0]", "none"}}},
      {0x20, 0, {{"[0:0:3:0]", "0011223344556677"}}},
      {0x40, 7, {{"[0:0:10:0]", "none"}}},
      {0x08, 2, {}},
      {0x00, 2, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths_and_luns(collector.devices(c.mask, c.form)), c.expected) << c.mask << " " << c.form;
  }
  // Mask 0x03 at form 2 keeps 15 records, and the fourth shows the same identifier as mask 0x20 at
  // form 0 but with an "eui." prefix.
  const auto all = collector.devices(0x03, 2);
  EXPECT_EQ(all.size(), 15u);
  EXPECT_EQ(all[3].lun(), "eui.0011223344556677");
}

}  // namespace
}  // namespace velarion_lsscsi
