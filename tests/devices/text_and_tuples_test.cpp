/*
 * Checks the small text and address helpers: unaligned byte-order stores and loads, bounded
 * copying, formatting and trimming, and the four-field h:c:t:l tuple. parse_colon_list fills the
 * tuple, mk_nvme_tuple builds its NVMe form directly, and cmp_hctl, invalidate_hctl and
 * tuple2string read or reset it. Parameterised suites feed text tables through parse_colon_list
 * and tuple2string. The last test pins the device type table's short names and its fallbacks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/byte_order.h"
#include "devices/c_text.h"
#include "devices/hctl.h"
#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {
namespace {

// Later stores overwrite bytes of earlier ones, so each is checked before the next. The 64-bit
// little-endian store at b+2 fills b[2] to b[9], lowest byte 0x08 first and highest 0x01 last.
TEST(ByteOrder, StoresAndReadsInTheNamedOrder) {
  std::uint8_t b[10] = {};
  sg_put_unaligned_be16(0x1234, b + 1);
  EXPECT_EQ(b[1], 0x12);
  EXPECT_EQ(b[2], 0x34);
  EXPECT_EQ(sg_get_unaligned_be16(b + 1), 0x1234);
  sg_put_unaligned_le16(0x1234, b);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);
  sg_put_unaligned_le32(0x01020304, b + 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 1), 4), std::string("\x04\x03\x02\x01", 4));
  sg_put_unaligned_le64(0x0102030405060708ULL, b + 2);
  EXPECT_EQ(b[2], 0x08);
  EXPECT_EQ(b[9], 0x01);
}

// my_strcopy copies at most n-1 characters and terminates, so n 4 gives "abc"; with n 0 it writes
// nothing, which the preset 'q' reveals.
TEST(CText, MyStrcopyCopiesThroughTheTerminatorOrCuts) {
  char dst[8];
  std::memset(dst, 'x', sizeof dst);
  my_strcopy(dst, "abc", 8);
  EXPECT_STREQ(dst, "abc");
  my_strcopy(dst, "abcdefghij", 4);
  EXPECT_STREQ(dst, "abc");
  dst[0] = 'q';
  my_strcopy(dst, "zzz", 0);
  EXPECT_EQ(dst[0], 'q');
}

// Unlike snprintf, the result counts only characters actually stored: 12 characters into 8 bytes
// give 7 plus the terminator, and sizes 1 and 0 give 0.
TEST(CText, ScnprReturnsWhatItWroteNotTheWouldBeLength) {
  char buf[8];
  EXPECT_EQ(scnpr(buf, 8, "%s", "abc"), 3);
  EXPECT_EQ(scnpr(buf, 8, "%s", "abcdefghijkl"), 7);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(scnpr(buf, 1, "%s", "abc"), 0);
  EXPECT_EQ(scnpr(buf, 0, "%s", "abc"), 0);
}

// trim_cstring reads at most the given length, drops leading and trailing whitespace, and keeps
// only the first character of an inner run, so a tab followed by two spaces becomes the tab.
// trim_lead_trail edits in place and returns the new length: 12 after the trailing spaces go, then
// 10 after the leading ones.
TEST(CText, TrimsLikeTrimAllAndInPlace) {
  EXPECT_EQ(trim_cstring("  ATA\t  DK1000  \n", 64), "ATA\tDK1000");
  EXPECT_EQ(trim_cstring("abcdef", 3), "abc");
  EXPECT_EQ(trim_cstring("   ", 8), "");

  char buf[32] = "  FLASHCO NV   ";
  EXPECT_EQ(trim_lead_trail(buf, sizeof buf, false, true), 12);
  EXPECT_STREQ(buf, "  FLASHCO NV");
  EXPECT_EQ(trim_lead_trail(buf, sizeof buf, true, false), 10);
  EXPECT_STREQ(buf, "FLASHCO NV");
}

// One row of the parse table; the number fields are checked only when ok is true.
struct parse_case {
  const char* text;
  bool ok;
  int h, c, t;
  std::uint64_t l;
};

class ParseColonList : public ::testing::TestWithParam<parse_case> {};

TEST_P(ParseColonList, ReadsFourFields) {
  const parse_case& p = GetParam();
  addr_hctl tuple;
  ASSERT_EQ(parse_colon_list(p.text, &tuple), p.ok) << p.text;
  if (!p.ok) return;
  EXPECT_EQ(tuple.h, p.h);
  EXPECT_EQ(tuple.c, p.c);
  EXPECT_EQ(tuple.t, p.t);
  EXPECT_EQ(tuple.l, p.l);
}

// Either case of "N" as host stands for NVME_HOST_NUM, and a LUN up to 2^64-2 parses. Three
// fields, a letter host, a non-numeric field, an empty fourth field and the empty string all fail.
INSTANTIATE_TEST_SUITE_P(Texts, ParseColonList,
                         ::testing::Values(parse_case{"0:0:2:0", true, 0, 0, 2, 0},
                                           parse_case{"N:0:1:1", true, NVME_HOST_NUM, 0, 1, 1},
                                           parse_case{"n:3:4:5", true, NVME_HOST_NUM, 3, 4, 5},
                                           parse_case{"2:1:7:18446744073709551614", true, 2, 1, 7,
                                                      18446744073709551614ULL},
                                           parse_case{"0:0:0", false, 0, 0, 0, 0},
                                           parse_case{"a:0:0:0", false, 0, 0, 0, 0},
                                           parse_case{"0:0:x:0", false, 0, 0, 0, 0},
                                           parse_case{"0:0:0:", false, 0, 0, 0, 0},
                                           parse_case{"", false, 0, 0, 0, 0}));

// A null text or a null output tuple gives false.
TEST(Tuples, NullArgumentsDoNotParse) {
  addr_hctl tuple;
  EXPECT_FALSE(parse_colon_list(nullptr, &tuple));
  EXPECT_FALSE(parse_colon_list("0:0:0:0", nullptr));
}

// lun_arr takes 16-bit words from the lowest up, each big-endian: the low word 0x0001 fills bytes
// 0 and 1, and the next word 0x4210 fills bytes 2 and 3. The NVMe tuple instead stores its last
// argument as a 32-bit little-endian value, so 0x01020304 gives 04 03 02 01.
TEST(Tuples, LunArrayHoldsTheSixteenBitWordsBigEndian) {
  addr_hctl tuple;
  ASSERT_TRUE(parse_colon_list("0:0:0:1108344833", &tuple));  // 0x4210 0001
  const std::uint8_t expected[8] = {0x00, 0x01, 0x42, 0x10, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(tuple.lun_arr, expected, 8));

  mk_nvme_tuple(&tuple, 1, 2, 0x01020304);
  const std::uint8_t nvme[8] = {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(tuple.lun_arr, nvme, 8));
  EXPECT_EQ(tuple.h, NVME_HOST_NUM);
  EXPECT_EQ(tuple.c, 1);
  EXPECT_EQ(tuple.t, 2);
}

// Fields compare in order h, c, t, l with -1, 0 or 1 as the result, so a higher host outranks a
// higher channel and 2 sorts before 10.
TEST(Tuples, OrderIsNumericFieldByField) {
  auto cmp = [](const char* a, const char* b) {
    addr_hctl x;
    addr_hctl y;
    EXPECT_TRUE(parse_colon_list(a, &x));
    EXPECT_TRUE(parse_colon_list(b, &y));
    return cmp_hctl(&x, &y);
  };
  EXPECT_EQ(cmp("0:0:2:0", "0:0:10:0"), -1);
  EXPECT_EQ(cmp("1:0:0:0", "0:5:0:0"), 1);
  EXPECT_EQ(cmp("0:0:0:18446744073709551614", "0:0:0:1"), 1);  // LUN compares unsigned
  EXPECT_EQ(cmp("3:1:4:1", "3:1:4:1"), 0);
}

// The invalid tuple holds -1 in h, c and t, all ones in l and 0xff in every LUN byte; a null
// pointer is accepted and changes nothing.
TEST(Tuples, InvalidateSetsTheInvalidTupleAndIgnoresNull) {
  addr_hctl tuple;
  ASSERT_TRUE(parse_colon_list("1:2:3:4", &tuple));
  invalidate_hctl(&tuple);
  EXPECT_EQ(tuple.h, -1);
  EXPECT_EQ(tuple.c, -1);
  EXPECT_EQ(tuple.t, -1);
  EXPECT_EQ(tuple.l, UINT64_LAST);
  for (std::uint8_t byte : tuple.lun_arr) EXPECT_EQ(byte, 0xff);
  invalidate_hctl(nullptr);
}

// "nvme-last" also builds the NVMe tuple directly, with namespace 0xffffffff.
struct text_case {
  const char* tuple;  // parsed, or "nvme" for controller 0, id 2, namespace 1
  int mask;
  int blen;
  const char* text;
};

class TupleText : public ::testing::TestWithParam<text_case> {};

TEST_P(TupleText, JoinsTheSelectedParts) {
  const text_case& p = GetParam();
  addr_hctl tuple;
  if (std::strcmp(p.tuple, "nvme") == 0) mk_nvme_tuple(&tuple, 0, 2, 1);
  else if (std::strcmp(p.tuple, "nvme-last") == 0) mk_nvme_tuple(&tuple, 0, 2, 0xffffffffu);
  else ASSERT_TRUE(parse_colon_list(p.tuple, &tuple));
  char buf[64];
  EXPECT_STREQ(tuple2string(&tuple, p.mask, p.blen, buf), p.text);
}

// Mask bits pick fields from the left, 8 for h down to 1 for l, joined by colons. An all-ones LUN
// or NVMe namespace prints as -1, and with blen 6 the text stops at "10:20", five characters plus
// the terminator.
INSTANTIATE_TEST_SUITE_P(Masks, TupleText,
                         ::testing::Values(text_case{"1:2:3:4", 15, 64, "1:2:3:4"},
                                           text_case{"1:2:3:4", 8, 64, "1"},
                                           text_case{"1:2:3:4", 6, 64, "2:3"},
                                           text_case{"1:2:3:4", 1, 64, "4"},
                                           text_case{"1:2:3:18446744073709551615", 15, 64, "1:2:3:-1"},
                                           text_case{"nvme", 15, 64, "N:0:2:1"},
                                           text_case{"nvme-last", 15, 64, "N:0:2:-1"},
                                           text_case{"10:20:30:40", 15, 6, "10:20"}));

// Named codes print their name, "cd/dvd " keeping its trailing space; 21 and 25 fall back to their
// hex value in parentheses, and 32, past the table, gives an empty string.
TEST(DeviceTypes, ShortNamesOfTheTable) {
  EXPECT_EQ(short_device_type(0), "disk");
  EXPECT_EQ(short_device_type(1), "tape");
  EXPECT_EQ(short_device_type(5), "cd/dvd ");
  EXPECT_EQ(short_device_type(8), "mediumx");
  EXPECT_EQ(short_device_type(12), "storage");
  EXPECT_EQ(short_device_type(21), "(0x15)");
  EXPECT_EQ(short_device_type(25), "(0x19)");
  EXPECT_EQ(short_device_type(30), "wlun");
  EXPECT_EQ(short_device_type(31), "no dev");
  EXPECT_EQ(short_device_type(32), "");
}

}  // namespace
}  // namespace velarion_lsscsi
