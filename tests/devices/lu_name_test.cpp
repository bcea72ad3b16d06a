/*
 * Tests get_lu_name against VPD page 0x83 files written under a fake_host. It covers which
 * designator kinds are accepted and in what order of preference, which pages give the empty name,
 * and how the prefix and buffer size cut the result. Each case uses its own logical unit, because
 * a unit's links can be made only once. sg_vpd_dev_id_iter is driven directly on a page's
 * descriptor list to check its offsets and return codes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/lu_name.h"
#include "devices/scan_log.h"
#include "tests/devices/fake_host.h"

namespace velarion_lsscsi {
namespace {

using vx_test::designator;
using vx_test::hex_bytes;
using vx_test::vpd_page;

const std::string naa8 = hex_bytes("5000c500a1b2c3d4");
const std::string naa16 = hex_bytes("6005076801808179a0000000000001ab");
const std::string uuid18 = hex_bytes("1000") + hex_bytes("0123456789abcdef0011223344556677");
// The length is given explicitly so the trailing NULs stay in the bytes. The expected name stops
// before them.
const std::string name_string = std::string("iqn.2004-04.com.example:disk1\0\0\0", 32);

// The fields are code set, association, type, then bytes. Association 1 is what the port cases
// use, and code set 1 is what the "t10 in binary" case uses.
designator naa(const std::string& bytes) { return {1, 0, 3, bytes}; }
designator eui(const std::string& bytes) { return {1, 0, 2, bytes}; }
designator uuid(const std::string& bytes) { return {1, 0, 10, bytes}; }
designator lu_name_string() { return {3, 0, 8, name_string}; }
// A name string wins over naa only when this port descriptor has PIV set and protocol 5, as the
// cases below show.
designator iscsi_port(bool piv = true, int protocol = 5) {
  return {3, 1, 8, std::string("iqn.2004-04.com.example,t,0x1\0\0\0", 32), piv, protocol};
}
designator t10(const std::string& text, int code_set = 2) { return {code_set, 0, 1, text}; }

struct lu_case {
  const char* what;
  std::vector<designator> descriptors;
  const char* name;
};

TEST(LuName, DesignatorKindsAndTheirRules) {
  const lu_case cases[] = {
      {"naa 8", {naa(naa8)}, "naa.5000c500a1b2c3d4"},
      {"naa 16", {naa(naa16)}, "naa.6005076801808179a0000000000001ab"},
      {"naa 12", {naa(hex_bytes("5000c500a1b2c3d4a5a6a7a8"))}, ""},
      {"naa of a port is not the unit's", {{1, 1, 3, naa8}}, ""},
      {"eui 8", {eui(hex_bytes("0011223344556677"))}, "eui.0011223344556677"},
      {"eui 12", {eui(hex_bytes("001122334455667788990011"))}, "eui.001122334455667788990011"},
      {"eui 10", {eui(hex_bytes("00112233445566778899"))}, ""},
      {"uuid 18", {uuid(uuid18)}, "uuid.01234567-89ab-cdef-0011-223344556677"},
      {"uuid of another form", {uuid(hex_bytes("2000") + uuid18.substr(2))}, "??"},
      {"uuid 16", {uuid(uuid18.substr(0, 16))}, "??"},
      {"name string for iSCSI", {naa(naa8), lu_name_string(), iscsi_port()}, "iqn.2004-04.com.example:disk1"},
      {"name string without the port", {naa(naa8), lu_name_string()}, "naa.5000c500a1b2c3d4"},
      {"port without PIV", {naa(naa8), lu_name_string(), iscsi_port(false)}, "naa.5000c500a1b2c3d4"},
      {"port of another protocol", {naa(naa8), lu_name_string(), iscsi_port(true, 6)}, "naa.5000c500a1b2c3d4"},
      {"name string alone", {lu_name_string()}, "iqn.2004-04.com.example:disk1"},
      {"t10", {t10("ATA     DK1000-AB12345      Z1D5K7V3")}, "t10.ATA     DK1000-AB12345      Z1D5K7V3"},
      {"t10 too short", {t10("ATA")}, ""},
      {"t10 in binary", {t10("ATA     DK1000", 1)}, ""},
      {"order: naa before eui", {eui(hex_bytes("0011223344556677")), naa(naa8)}, "naa.5000c500a1b2c3d4"},
      {"order: eui before uuid", {uuid(uuid18), eui(hex_bytes("0011223344556677"))}, "eui.0011223344556677"},
      {"order: uuid before name string", {lu_name_string(), uuid(uuid18)},
       "uuid.01234567-89ab-cdef-0011-223344556677"},
      {"order: name string before t10", {t10("ATA     DK1000"), lu_name_string()}, "iqn.2004-04.com.example:disk1"},
      {"nothing usable", {{1, 0, 5, "\x01\x02\x03\x04"}}, ""},
  };
  // One host serves every case. Each case gets unit 0:0:k:0, so neither pages nor links collide.
  vx_test::fake_host host;
  int k = 0;
  for (const auto& c : cases) {
    const std::string hctl = "0:0:" + std::to_string(++k) + ":0";
    host.logical_unit(hctl, "0");
    host.vpd(hctl, vpd_page(c.descriptors));
    char b[256];
    EXPECT_STREQ(get_lu_name(hctl.c_str(), b, sizeof b, true), c.name) << c.what;
  }
}

TEST(LuName, MalformedOrMissingPagesGiveTheEmptyName) {
  vx_test::fake_host host;
  std::string wrong_length = vpd_page({naa(naa8)});
  // The header now claims one byte more than the page holds.
  wrong_length[3] = static_cast<char>(wrong_length[3] + 1);
  std::string wrong_code = vpd_page({naa(naa8)});
  wrong_code[1] = static_cast<char>(0x80);
  // A designator that claims more bytes than the page holds.
  std::string overrun = vpd_page({naa(naa8)});
  // Byte 7 is the first descriptor's length: four header bytes, then three bytes into the
  // descriptor.
  overrun[7] = static_cast<char>(200);
  const struct {
    const char* what;
    std::string page;
  } cases[] = {
      {"page length disagrees with the bytes read", wrong_length},
      {"another page", wrong_code},
      {"8 bytes", vpd_page({{1, 0, 3, ""}})},
      {"designator beyond the page", overrun},
      {"longer than 512 bytes", vpd_page({naa(naa8), t10(std::string(250, 'A')), t10(std::string(250, 'B'))})},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string hctl = "1:0:" + std::to_string(++k) + ":0";
    host.logical_unit(hctl, "0");
    host.vpd(hctl, c.page);
    // The buffer starts non-empty, so the check proves it is overwritten with the empty name.
    char b[256] = "old";
    EXPECT_STREQ(get_lu_name(hctl.c_str(), b, sizeof b, true), "") << c.what;
  }

  host.logical_unit("2:0:0:0", "0");
  // vpd_pg83 is made a directory so the path exists but is not a regular file.
  host.dir("devices/host/2:0:0:0/vpd_pg83");
  char b[256] = "old";
  EXPECT_STREQ(get_lu_name("2:0:0:0", b, sizeof b, true), "") << "not a regular file";
  EXPECT_STREQ(get_lu_name("9:9:9:9", b, sizeof b, true), "") << "no such unit";
}

TEST(LuName, PrefixAndBufferLimits) {
  vx_test::fake_host host;
  host.logical_unit("0:0:0:0", "0");
  host.vpd("0:0:0:0", vpd_page({naa(naa8)}));
  host.logical_unit("0:0:1:0", "0");
  host.vpd("0:0:1:0", vpd_page({uuid(uuid18)}));
  char b[256];
  EXPECT_STREQ(get_lu_name("0:0:0:0", b, sizeof b, false), "5000c500a1b2c3d4");
  // A length of 7 leaves room for 6 characters plus the terminator: "naa." and one hex byte.
  EXPECT_STREQ(get_lu_name("0:0:0:0", b, 7, true), "naa.50");
  EXPECT_STREQ(get_lu_name("0:0:0:0", b, 6, true), "naa.5");  // hex only while more than 1 byte is left
  EXPECT_STREQ(get_lu_name("0:0:0:0", b, 3, true), "na");     // the prefix is cut
  // Again the limit is the length minus one, here 14 characters, and it cuts straight after the
  // first dash.
  EXPECT_STREQ(get_lu_name("0:0:1:0", b, 15, true), "uuid.01234567-");

  std::strcpy(b, "kept");
  std::ostringstream console;
  {
    const scoped_scan_console to(console);
    // With no usable buffer, each call writes a message to the scan console and returns its buffer
    // pointer unchanged. The buffer is not written.
    EXPECT_EQ(get_lu_name("0:0:0:0", b, 0, true), b);
    EXPECT_EQ(get_lu_name("0:0:0:0", nullptr, 10, true), nullptr);
  }
  EXPECT_EQ(console.str(), "len < 1 \n b is null\n");
  EXPECT_STREQ(b, "kept");
  EXPECT_EQ(&scan_console(), &std::cout);  // back to its default
}

TEST(DesignatorSearch, WalksTheDescriptorsAndReportsWhereItEnded) {
  const std::string page = vpd_page({naa(naa8), t10("ATA     X"), naa(naa16)});
  const auto* list = reinterpret_cast<const std::uint8_t*>(page.data()) + 4;
  const int len = static_cast<int>(page.size()) - 4;
  int off = -1;
  // After the offset come the association, designator type and code set, with -1 matching any.
  // Starting from -1 finds the first match at offset 0, and each later call resumes after the
  // previous match.
  EXPECT_EQ(sg_vpd_dev_id_iter(list, len, &off, 0, 3, 1), 0);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(sg_vpd_dev_id_iter(list, len, &off, 0, 3, 1), 0);
  // The naa descriptor is 4 + 8 bytes and the t10 one 4 + 9, so the second naa starts at 25.
  EXPECT_EQ(off, 4 + 8 + 4 + 9);
  // -1 means no further match.
  EXPECT_EQ(sg_vpd_dev_id_iter(list, len, &off, 0, 3, 1), -1);
  off = -1;
  EXPECT_EQ(sg_vpd_dev_id_iter(list, len, &off, -1, 1, -1), 0);
  EXPECT_EQ(off, 12);
  off = -1;
  // No descriptor has association 1.
  EXPECT_EQ(sg_vpd_dev_id_iter(list, len, &off, 1, -1, -1), -1);
  off = -1;
  // Cutting two bytes leaves the last descriptor shorter than its stated length. That gives -2
  // rather than -1.
  EXPECT_EQ(sg_vpd_dev_id_iter(list, len - 2, &off, 1, -1, -1), -2);  // ends inside the last descriptor
}

}  // namespace
}  // namespace velarion_lsscsi
