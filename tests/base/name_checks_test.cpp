/*
 * Tests the node name lookup against uname, the host name rule of dot-separated labels, and the
 * address check that accepts IPv4 and IPv6 text only.
 */
#include "base/name_checks.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

namespace {

TEST(CommonNodeName, BothNamespacesGiveTheUnameNodeName) {
  struct utsname name {};
  ASSERT_EQ(::uname(&name), 0);
  // Both namespaces must return the same nodename field that uname fills in.
  EXPECT_EQ(velarion_common::get_nodename(), name.nodename);
  EXPECT_EQ(vx_utils_common::get_nodename(), name.nodename);
}

TEST(CommonHostName, AcceptsDotSeparatedLabelsOfUpTo63Characters) {
  // A label of exactly 63 characters: a letter, 61 others and a letter, so appending "d" makes 64
  // and is refused.
  const std::string label63 = "a" + std::string(61, 'b') + "c";
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {"localhost", true},
      {"backup-01.example.org", true},
      {"a", true},
      {"1", true},
      {"10.0.0.1", true},  // digits form labels as well
      {label63, true},
      {label63 + ".x", true},
      {label63 + "d", false},
      {"-lead", false},
      {"trail-", false},
      {"a..b", false},
      {"a.", false},
      {".a", false},
      {"under_score", false},
      {"blank inside", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vx_utils_common::is_hostname(c.text), c.accepted) << '"' << c.text << '"';
}

TEST(CommonIpAddress, AcceptsIpv4AndIpv6Only) {
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"192.0.2.1", true}, {"::1", true},       {"2001:db8::7", true}, {"256.1.1.1", false},
      {"localhost", false}, {"192.0.2", false}, {"", false},           {" 192.0.2.1", false},
  };
  // Short dotted forms, host names, leading blanks and out-of-range octets are all refused by the
  // address check.
  for (const auto& c : cases) EXPECT_EQ(vx_utils_common::is_ip_address(c.text), c.accepted) << '"' << c.text << '"';
}

}  // namespace
