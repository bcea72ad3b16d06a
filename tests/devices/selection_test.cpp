/*
 * Checks the directory-entry filters, the scandir orderings and the single-entry scans that walk a
 * device tree, mostly against dirent records built in memory. entry() fills a zeroed record, and
 * select_name, sorted and compare pass it to a filter or ordering in the pointer shapes scandir
 * uses. Later tests build real directories under a fake_host root, and the SingleScans tests call
 * a scan and then read what it left in the slots non_sg, aa_first or aa_sg. Error paths are
 * checked both on captured standard error and in the fake host's log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "devices/entry_selection.h"
#include "devices/nvme_names.h"
#include "devices/scandir_entries.h"
#include "devices/single_scans.h"
#include "devices/working_directory.h"
#include "tests/devices/fake_host.h"

namespace velarion_lsscsi {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The record is value-initialised, so copying at most size-1 bytes of the name always leaves a
// terminating NUL, and a longer name is cut instead of overflowing; the type defaults to DT_DIR.
struct dirent entry(const std::string& name, unsigned char type = DT_DIR) {
  struct dirent e {};
  std::strncpy(e.d_name, name.c_str(), sizeof e.d_name - 1);
  e.d_type = type;
  return e;
}

// Wraps one name in a record and returns the filter's raw int, so the table cases compare against
// 1 and 0 instead of a bool.
int select_name(int (*select)(const struct dirent*), const std::string& name) {
  const struct dirent e = entry(name);
  return select(&e);
}

// Sorts names with a scandir ordering function.
std::vector<std::string> sorted(const std::vector<std::string>& names,
                                int (*order)(const struct dirent**, const struct dirent**)) {
  // Every record is stored before any pointer is taken, because pointers taken while still pushing
  // could dangle once the vector grows.
  std::vector<struct dirent> entries;
  for (const auto& name : names) entries.push_back(entry(name));
  std::vector<const struct dirent*> pointers;
  for (const auto& e : entries) pointers.push_back(&e);
  // scandir orderings take pointers to entry pointers, so the lambda passes the addresses of its
  // own parameters; stable_sort keeps names the ordering calls equal in input order.
  std::stable_sort(pointers.begin(), pointers.end(),
                   [order](const struct dirent* a, const struct dirent* b) { return order(&a, &b) < 0; });
  std::vector<std::string> result;
  for (const auto* e : pointers) result.push_back(e->d_name);
  return result;
}

// Calls the ordering once and returns its result unchanged, so a test can check the exact -1, 0 or
// 1 and whatever a single comparison logs.
int compare(int (*order)(const struct dirent**, const struct dirent**), const std::string& a, const std::string& b) {
  const struct dirent x = entry(a);
  const struct dirent y = entry(b);
  const struct dirent* px = &x;
  const struct dirent* py = &y;
  return order(&px, &py);
}

// Each case runs one filter on one name, which is streamed into a failing expectation to identify
// it. A logical-unit name must be exactly four colon-separated numbers, so "0:0:0:0mt" and
// "1:ot:0:0" fail; a controller is "nvme" plus digits; a namespace needs digits on both sides of
// the "n".
TEST(Selection, NamesOfEachKindOfEntry) {
  const struct {
    int (*select)(const struct dirent*);
    const char* name;
    int kept;
  } cases[] = {
      {sdev_dir_scan_select, "0:0:0:0", 1},      {sdev_dir_scan_select, "10:0:2:5", 1},
      {sdev_dir_scan_select, "host0", 0},        {sdev_dir_scan_select, "target0:0:0", 0},
      {sdev_dir_scan_select, "0:0:0:0mt", 0},    {sdev_dir_scan_select, "1:ot:0:0", 0},
      {sdev_dir_scan_select, "gen:0", 0},        {sdev_dir_scan_select, "sda", 0},
      {ndev_dir_scan_select, "nvme0", 1},        {ndev_dir_scan_select, "nvme12", 1},
      {ndev_dir_scan_select, "nvme-fabrics", 0}, {ndev_dir_scan_select, "nvm0", 0},
      {ndev_dir_scan_select2, "nvme0n1", 1},     {ndev_dir_scan_select2, "nvme3n12", 1},
      {ndev_dir_scan_select2, "nvme0", 0},       {ndev_dir_scan_select2, "nvme0nx", 0},
      {ndev_dir_scan_select2, "nvmexn1", 0},     {ndev_dir_scan_select2, "ng0n1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(select_name(c.select, c.name), c.kept) << c.name;
}

// The namespace id comes from the digits after the last "n", whatever precedes it, so "ng0n1"
// yields an id but no controller number, while "nvme0n1nv" yields a controller but no id.
TEST(NvmeNames, ControllerNumbersAndNamespaceIds) {
  const struct {
    const char* name;
    bool has_controller;
    int controller;
    bool has_nsid;
    unsigned nsid;
    bool looks_like_namespace;
  } cases[] = {
      {"nvme0n1", true, 0, true, 1, true},
      {"nvme12n3", true, 12, true, 3, true},
      {"nvme0c0n1", true, 0, true, 1, true},    // a path of a shared namespace
      {"nvme0n1nv", true, 0, false, 0, true},   // the step reports it
      {"nvme0n1n2", true, 0, true, 2, true},    // the last "n" counts
      {"nvme0", true, 0, false, 0, false},
      {"nvme-fabrics", false, 0, false, 0, false},
      {"ng0n1", false, 0, true, 1, false},
  };
  for (const auto& c : cases) {
    // Start values that no case expects, so a call that reports success without writing its output
    // is caught.
    int controller = -1;
    unsigned nsid = 0;
    EXPECT_EQ(nvme_controller_number(c.name, &controller), c.has_controller) << c.name;
    if (c.has_controller) {
      EXPECT_EQ(controller, c.controller) << c.name;
    }
    EXPECT_EQ(nvme_namespace_id(c.name, &nsid), c.has_nsid) << c.name;
    if (c.has_nsid) {
      EXPECT_EQ(nsid, c.nsid) << c.name;
    }
    EXPECT_EQ(looks_like_nvme_namespace(c.name), c.looks_like_namespace) << c.name;
  }
}

// Only links and directories pass, never "." or "..". With a prefix, the name must also begin with
// the prefix's first max characters. 12 is the full length of "scsi_generic", so "scsi_disk" fails
// while "scsi_generic:sg0" passes.
TEST(Selection, DirOrLinkAcceptsLinksAndRealDirectoriesWithThePrefix) {
  const struct {
    const char* name;
    unsigned char type;
    const char* prefix;
    bool accepted;
  } cases[] = {
      {"block", DT_DIR, nullptr, true},
      {"generic", DT_LNK, nullptr, true},
      {".", DT_DIR, nullptr, false},
      {"..", DT_DIR, nullptr, false},
      {"type", DT_REG, nullptr, false},
      {"scsi_generic:sg0", DT_LNK, "scsi_generic", true},
      {"scsi_generic", DT_DIR, "scsi_generic", true},
      {"scsi_disk", DT_DIR, "scsi_generic", false},
  };
  for (const auto& c : cases) {
    const struct dirent e = entry(c.name, c.type);
    EXPECT_EQ(dir_or_link(&e, c.prefix, c.prefix ? 12 : 0), c.accepted) << c.name;
  }
  const struct dirent e = entry("scsi_xyz", DT_LNK);
  EXPECT_TRUE(dir_or_link(&e, "scsi_generic", 5));  // only the first max characters count
}

// String order would put "0:0:10:0" before "0:0:2:0". The ordering compares parsed fields, host
// first, so "0:5:0:0" still precedes "1:0:0:0".
TEST(Ordering, LogicalUnitsSortNumerically) {
  EXPECT_THAT(sorted({"0:0:10:0", "1:0:0:0", "0:0:2:0", "0:5:0:0"}, sdev_scandir_sort),
              ElementsAre("0:0:2:0", "0:0:10:0", "0:5:0:0", "1:0:0:0"));
}

// A failed parse on the left gives -1 and one on the right gives 1. Each failure is reported
// twice: on standard error, and in the host log prefixed by the function's signature, with no
// space after the colon there.
TEST(Ordering, UnparsableLogicalUnitNamesAreLoggedAsErrors) {
  vx_test::fake_host host;
  vx_test::stderr_capture err;
  EXPECT_EQ(compare(sdev_scandir_sort, "0:0", "0:0:0:0"), -1);
  EXPECT_EQ(compare(sdev_scandir_sort, "0:0:0:0", "x:1"), 1);
  EXPECT_THAT(err.text(), HasSubstr(" error: left parse failed: 0:0"));
  EXPECT_THAT(err.text(), HasSubstr(" error: right parse failed: x:1"));
  EXPECT_THAT(host.log_text(), HasSubstr("sdev_scandir_sort(const dirent**, const dirent**): error: left parse failed:0:0"));
  EXPECT_THAT(host.log_text(), HasSubstr("sdev_scandir_sort(const dirent**, const dirent**): error: right parse failed:x:1"));
}

// A name containing a colon reaches a separate parse step and reports "parse failed", while other
// unreadable names report "sscanf failed". The expected result is -1 for a bad left name and for
// the right name "other", but 1 for the right name "x:y".
TEST(Ordering, ControllersSortByNumberAndUnreadableNamesAreLogged) {
  EXPECT_THAT(sorted({"nvme10", "nvme2", "nvme0"}, nhost_scandir_sort), ElementsAre("nvme0", "nvme2", "nvme10"));
  vx_test::fake_host host;
  vx_test::stderr_capture err;
  EXPECT_EQ(compare(nhost_scandir_sort, "bad", "nvme0"), -1);
  EXPECT_EQ(compare(nhost_scandir_sort, "nvme0", "x:y"), 1);
  EXPECT_EQ(compare(nhost_scandir_sort, "nvme0", "other"), -1);
  EXPECT_THAT(err.text(), HasSubstr(" error: left sscanf failed: \"bad\""));
  EXPECT_THAT(err.text(), HasSubstr(" error: right parse failed: \"x:y\""));
  EXPECT_THAT(err.text(), HasSubstr(" error: right sscanf failed: \"other\""));
  EXPECT_THAT(host.log_text(), HasSubstr("nhost_scandir_sort(const dirent**, const dirent**): error: left sscanf failed: \"bad\""));
}

// Guards against the namespace order that logged a parse failure for every comparison.
TEST(Ordering, NamespacesSortByNamespaceIdWithoutLogging) {
  vx_test::fake_host host;
  vx_test::stderr_capture err;
  EXPECT_THAT(sorted({"nvme0n10", "nvme0n2", "nvme0n1"}, nvme_ns_scandir_sort),
              ElementsAre("nvme0n1", "nvme0n2", "nvme0n10"));
  // Both captures start empty, so any message from any comparison among the three names fails
  // here.
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(host.log_text(), "");
}

// Of the four directories, "host0" fails the filter. That leaves three entries sorted numerically,
// with "0:0:1:0" first although it was created last.
TEST(ScandirEntries, HoldsTheSelectedEntriesInOrder) {
  vx_test::fake_host host;
  for (const char* name : {"0:0:10:0", "0:0:2:0", "host0", "0:0:1:0"}) host.dir(std::string("bus/") + name);
  const scandir_entries entries((host.sys() / "bus").c_str(), sdev_dir_scan_select, sdev_scandir_sort);
  ASSERT_EQ(entries.count(), 3);
  EXPECT_STREQ(entries[0].d_name, "0:0:1:0");
  EXPECT_STREQ(entries[1].d_name, "0:0:2:0");
  EXPECT_STREQ(entries[2].d_name, "0:0:10:0");

  // A directory that does not exist yields a count of -1 rather than an empty list.
  const scandir_entries missing((host.sys() / "missing").c_str(), nullptr, nullptr);
  EXPECT_EQ(missing.count(), -1);
}

// Only the scans write their slots.
static_assert(std::is_const_v<std::remove_reference_t<decltype(non_sg)>> &&
                  std::is_const_v<std::remove_reference_t<decltype(aa_first)>> &&
                  std::is_const_v<std::remove_reference_t<decltype(aa_sg)>>,
              "the scan slots are read-only outside the scanner");

// Each call to unit makes a fresh numbered directory under the host's root, so table cases never
// see one another's entries.
class SingleScans : public ::testing::Test {
 protected:
  // A unit directory holding the given entries: "name/" a directory,
  // "name@" a link, anything else a file.
  std::string unit(const std::vector<std::string>& entries) {
    // Pre-increment makes the first directory "u1"; gtest builds a new fixture for each test, so
    // numbering restarts per test.
    const std::string dir = "u" + std::to_string(++units_);
    host_.dir(dir);
    for (const auto& e : entries) {
      // The marker character is stripped before creating the entry; links point at ".", so they
      // resolve to the unit directory itself.
      if (e.back() == '/') host_.dir(dir + "/" + e.substr(0, e.size() - 1));
      else if (e.back() == '@') host_.link(dir + "/" + e.substr(0, e.size() - 1), ".");
      else host_.file(dir + "/" + e, "x\n");
    }
    // Returned as an absolute path string so callers can hand c_str() to the C-style scan
    // functions.
    return (host_.sys() / dir).string();
  }
  vx_test::fake_host host_;
  int units_ = 0;
};

// non_sg_scan returns how many candidates it found and records the one it kept in non_sg: ft 1 for
// block entries, 2 for the others in this table, 0 when none is found. "scsi_tape:st0" counts, but
// "nst0" does not, nor do names with a letter after the number, generic entries, or a plain file
// named "block".
TEST_F(SingleScans, UpperLevelDeviceCandidates) {
  const struct {
    std::vector<std::string> entries;
    int count;
    const char* name;
    int ft;
  } cases[] = {
      {{"type", "block/"}, 1, "block", 1},
      {{"scsi_changer/", "power/"}, 1, "scsi_changer", 2},
      {{"tape@", "generic@"}, 1, "tape", 2},
      {{"scsi_tape:st0@", "scsi_tape:nst0@"}, 1, "scsi_tape:st0", 2},
      {{"scsi_tape:st0a@", "scsi_tape:st0l@"}, 0, "", 0},
      {{"onstream_tape:os0@"}, 1, "onstream_tape:os0", 2},
      {{"block:sda@"}, 1, "block:sda", 1},
      {{"block"}, 0, "", 0},  // a file is no candidate
      {{"generic@", "scsi_generic/"}, 0, "", 0},
  };
  for (const auto& c : cases) {
    const std::string dir = unit(c.entries);
    // The first entry labels a failing case, since several cases share the same expected count.
    EXPECT_EQ(non_sg_scan(dir.c_str()), c.count) << c.entries[0];
    EXPECT_EQ(non_sg.ft, c.ft) << c.entries[0];
    if (c.count == 1) {
      EXPECT_STREQ(non_sg.name, c.name);
    }
  }
}

// scan_for_first records a subdirectory in aa_first with ft 2 and returns 0 for a unit holding
// only a file. sg_scan keeps the "scsi_generic:" link and passes over "generic_x"; a bare
// "generic" link alone gives 0.
TEST_F(SingleScans, FirstAndGenericEntries) {
  const std::string block = unit({"sda/"});
  EXPECT_EQ(scan_for_first(block.c_str()), 1);
  EXPECT_STREQ(aa_first.name, "sda");
  EXPECT_EQ(aa_first.ft, 2);
  EXPECT_EQ(scan_for_first(unit({"file"}).c_str()), 0);

  EXPECT_EQ(sg_scan(unit({"scsi_generic:sg3@", "generic_x/"}).c_str()), 1);
  EXPECT_STREQ(aa_sg.name, "scsi_generic:sg3");
  EXPECT_EQ(sg_scan(unit({"generic@"}).c_str()), 0);
}

// All three scans return -1 for a missing directory but log differently. non_sg_scan names the
// path after "scandir error", scan_for_first logs the system error text, and that text also
// appears on standard error.
TEST_F(SingleScans, UnreadableDirectoriesGiveMinusOneAndLog) {
  const std::string missing = (host_.sys() / "missing").string();
  vx_test::stderr_capture err;
  EXPECT_EQ(non_sg_scan(missing.c_str()), -1);
  EXPECT_EQ(scan_for_first(missing.c_str()), -1);
  EXPECT_EQ(sg_scan(missing.c_str()), -1);
  EXPECT_THAT(host_.log_text(), HasSubstr("non_sg_scan(const char*): scandir error: " + missing));
  EXPECT_THAT(host_.log_text(), HasSubstr("scan_for_first(const char*): error: No such file or directory"));
  EXPECT_THAT(err.text(), HasSubstr(" error: No such file or directory"));
}

TEST_F(SingleScans, ChangesIntoDirectoriesAndTheGenericDevice) {
  working_directory_guard back;
  // One device directory and four units: a and b link to it through "generic" and
  // "scsi_generic:sg0", c holds only "power", and d has a regular file named "generic".
  host_.dir("devices/sg/sg0");
  host_.link("a/generic", "../devices/sg/sg0");
  host_.link("b/scsi_generic:sg0", "../devices/sg/sg0");
  host_.dir("c/power");
  host_.file("d/generic", "not a directory");
  // Canonicalised so the comparison with current_path still holds when the host root lies below a
  // symbolic link.
  const std::string sg0 = std::filesystem::canonical(host_.sys() / "devices/sg/sg0").string();
  auto cwd = [] { return std::filesystem::current_path().string(); };

  // Succeeds only when the named entry exists and is a directory; a missing name or a regular file
  // gives false.
  EXPECT_TRUE(if_directory_chdir((host_.sys() / "devices").c_str(), "sg"));
  EXPECT_FALSE(if_directory_chdir((host_.sys() / "a").c_str(), "nothing"));
  EXPECT_FALSE(if_directory_chdir((host_.sys() / "d").c_str(), "generic"));

  // Following the link leaves the process in the device directory itself, which the cwd check then
  // sees.
  EXPECT_TRUE(if_directory_ch2generic((host_.sys() / "a").c_str()));
  EXPECT_EQ(cwd(), sg0);
  // Moving to "/" first means the second success cannot come from the directory the first call
  // left behind.
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_TRUE(if_directory_ch2generic((host_.sys() / "b").c_str()));
  EXPECT_EQ(cwd(), sg0);
  // Neither a unit without any generic link nor one whose "generic" is a regular file passes.
  EXPECT_FALSE(if_directory_ch2generic((host_.sys() / "c").c_str()));
  EXPECT_FALSE(if_directory_ch2generic((host_.sys() / "d").c_str()));
}

}  // namespace
}  // namespace velarion_lsscsi
