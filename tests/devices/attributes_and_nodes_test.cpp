#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "devices/attribute.h"
#include "devices/dev_nodes.h"
#include "devices/scan_roots.h"
#include "devices/working_directory.h"
#include "tests/devices/fake_host.h"

namespace velarion_lsscsi {
namespace {

TEST(GetValue, ReadsTheFirstLineWhenItFits) {
  vx_test::fake_host host;
  const struct {
    const char* content;
    int len;
    const char* value;
  } cases[] = {
      {"ATA     \n", 256, "ATA     "},
      {"8:0", 256, "8:0"},             // no line feed at the end
      {"first\nsecond\n", 256, "first"},
      {"\n", 256, ""},
      {"", 256, ""},                   // empty file
      {"abcd\n", 5, "abcd"},           // exactly len - 1 characters
      {"abcd", 5, "abcd"},
      {"abcde\n", 5, ""},              // does not fit
      {"abcde", 5, ""},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string name = "attr" + std::to_string(++k);
    host.file(name, c.content);
    char value[256];
    std::strcpy(value, "unchanged");
    EXPECT_TRUE(get_value(host.sys().c_str(), name.c_str(), value, c.len)) << name;
    EXPECT_STREQ(value, c.value) << name;
  }
  char value[16] = "unchanged";
  EXPECT_FALSE(get_value(host.sys().c_str(), "missing", value, sizeof value));
  EXPECT_STREQ(value, "unchanged");
}

// Looks up nodes through the sysfs attribute "dev", as the collector does.
// A FIFO in place of an attribute used to be opened and read: a scan hung
// on one without a writer, and one with a writer fed the document its data.
TEST(GetValue, OnlyRegularFilesAreRead) {
  vx_test::fake_host host;
  const auto fifo = host.sys() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for writing with data waiting, so even a blocking read returns.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "ATA\n", 4), 4);
  host.file("target", "ATA\n");
  host.link("link", "target");
  host.link("zeros", "/dev/zero");
  host.dir("directory");
  for (const char* name : {"fifo", "link", "zeros", "directory"}) {
    char value[16] = "unchanged";
    EXPECT_FALSE(get_value(host.sys().c_str(), name, value, sizeof value)) << name;
    EXPECT_STREQ(value, "unchanged") << name;
  }
  ::close(writer);
}

// Reading stops at the buffer: a huge attribute is not read whole.
TEST(GetValue, AHugeAttributeGivesItsFirstLine) {
  vx_test::fake_host host;
  host.file("huge", "ATA\n");
  std::filesystem::resize_file(host.sys() / "huge", 50u << 20);
  host.file("huge_line", "");
  std::filesystem::resize_file(host.sys() / "huge_line", 50u << 20);
  char value[LMAX_NAME];
  EXPECT_TRUE(get_value(host.sys().c_str(), "huge", value, LMAX_NAME));
  EXPECT_STREQ(value, "ATA");
  EXPECT_TRUE(get_value(host.sys().c_str(), "huge_line", value, LMAX_NAME));
  EXPECT_STREQ(value, "");  // a line that does not fit
}

class node_lookup {
 public:
  explicit node_lookup(vx_test::fake_host& host) : host_(host) {}
  std::string operator()(const std::string& dev_attribute, dev_type type) const {
    host_.file("dev_dir/dev", dev_attribute + "\n");
    char out[LMAX_NODE_OUT];
    get_dev_node((host_.sys() / "dev_dir").c_str(), out, type);
    return out;
  }
  std::string in_dev(const std::string& name) const { return (host_.dev() / name).string(); }

 private:
  vx_test::fake_host& host_;
};

int node_count() {
  int nodes = 0;
  for (const dev_node_list* block = dev_node_listhead(); block; block = block->next) nodes += block->count;
  return nodes;
}

// The list and its lookups, over nodes held in memory.
class DeviceNodes : public ::testing::Test {
 protected:
  vx_test::fake_host host_;
  node_lookup node_of{host_};
};

TEST_F(DeviceNodes, FindsTheNodeOfTheNumbersAndType) {
  host_.node("sda", true, 8, 0);
  host_.node("sg0", false, 8, 0);  // same numbers, other type
  host_.node("st0", false, 9, 0);
  collect_dev_nodes();
  EXPECT_EQ(node_of("8:0", BLK_DEV), node_of.in_dev("sda"));
  EXPECT_EQ(node_of("8:0", CHR_DEV), node_of.in_dev("sg0"));
  EXPECT_EQ(node_of("9:0", CHR_DEV), node_of.in_dev("st0"));
  EXPECT_EQ(node_of("9:0", BLK_DEV), "-");
  EXPECT_EQ(node_of("9:1", CHR_DEV), "-");
  EXPECT_EQ(node_of("abc", CHR_DEV), "-");
  char out[LMAX_NODE_OUT];
  EXPECT_FALSE(get_dev_node((host_.sys() / "nowhere").c_str(), out, CHR_DEV));
  EXPECT_STREQ(out, "-");
}

TEST_F(DeviceNodes, TheLatestNodeWinsAndTheFirstReadOnEqualTimes) {
  host_.node("tape_old", false, 9, 0, 1000);
  host_.node("tape_new", false, 9, 0, 2000);
  host_.node("tape_older", false, 9, 0, 500);
  host_.node("tape_as_new", false, 9, 0, 2000);
  host_.node("disk_a", true, 8, 16, 1000);
  host_.node("disk_b", true, 8, 16, 1000);
  collect_dev_nodes();
  EXPECT_EQ(node_of("9:0", CHR_DEV), node_of.in_dev("tape_new"));
  EXPECT_EQ(node_of("8:16", BLK_DEV), node_of.in_dev("disk_a"));
}

TEST_F(DeviceNodes, ManyNodesFillSeveralBlocksAndTheListIsBuiltOnFirstUse) {
  for (unsigned k = 0; k < 40; ++k) host_.node("sg" + std::to_string(k), false, 21, k);
  free_dev_node_list();
  EXPECT_EQ(node_of("21:39", CHR_DEV), node_of.in_dev("sg39"));  // builds the list
  int blocks = 0;
  for (const dev_node_list* block = dev_node_listhead(); block; block = block->next) {
    ++blocks;
    EXPECT_LE(block->count, DEV_NODE_LIST_ENTRIES);
  }
  EXPECT_EQ(node_count(), 40);
  EXPECT_EQ(blocks, 3);
}

TEST_F(DeviceNodes, PathsAreReportedUnderTheDirectoryAsGivenAndNeverCut) {
  host_.node("sdb", true, 8, 16);
  host_.node(std::string(LMAX_DEVPATH, 'x'), true, 8, 32);  // its path would not fit
  working_directory_guard back;
  ASSERT_EQ(::chdir(host_.dev().parent_path().c_str()), 0);
  set_scan_roots(host_.sys().string(), "dev/");
  ASSERT_EQ(::chdir("/"), 0);  // the directory was taken against the working directory of the moment
  collect_dev_nodes();
  EXPECT_EQ(node_of("8:16", BLK_DEV), "dev/sdb");
  EXPECT_EQ(node_of("8:32", BLK_DEV), "-");
}

// The default source over a real directory: only block and character
// devices of the directory itself count, links are not followed, and the
// modification time is the node's own.
TEST(DeviceDirectory, ReadsRealNodesWithoutFollowingLinks) {
  VX_REQUIRE_ROOT();
  vx_test::fake_host host(vx_test::node_kind::real);
  const node_lookup node_of(host);
  host.node("sda", true, 8, 0);
  host.node("tape_old", false, 9, 0, 1000);
  host.node("tape_new", false, 9, 0, 2000);
  host.file("../dev/not_a_node", "plain file");
  std::filesystem::create_directory(host.dev() / "disk");
  std::filesystem::create_symlink("../sda", host.dev() / "disk" / "by-id");
  std::filesystem::create_symlink("sda", host.dev() / "root");
  ::mkfifo((host.dev() / "fifo").c_str(), 0600);
  collect_dev_nodes();
  EXPECT_EQ(node_count(), 3);
  EXPECT_EQ(node_of("8:0", BLK_DEV), node_of.in_dev("sda"));
  EXPECT_EQ(node_of("9:0", CHR_DEV), node_of.in_dev("tape_new"));
}

// Runs unprivileged too: the host's own null device, where it is the usual one.
TEST(DeviceDirectory, ReadsTheHostsDeviceDirectory) {
  struct stat null_device;
  if (::lstat("/dev/null", &null_device) != 0 || !S_ISCHR(null_device.st_mode) ||
      major(null_device.st_rdev) != 1 || minor(null_device.st_rdev) != 3) {
    GTEST_SKIP() << "/dev/null is not the character device 1:3 here";
  }
  vx_test::fake_host host(vx_test::node_kind::real);
  const node_lookup node_of(host);
  set_scan_roots(host.sys().string(), "/dev");
  collect_dev_nodes();
  EXPECT_EQ(node_of("1:3", CHR_DEV), "/dev/null");
}

}  // namespace
}  // namespace velarion_lsscsi
