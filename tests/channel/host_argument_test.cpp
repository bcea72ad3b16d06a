/*
 * Tests how a host argument is split into a host and a service, how ports outside 1 to 65535 and
 * malformed forms are refused with a fault text, and when a hint is given for a missing management
 * service entry.
 */
#include "channel/host_argument.h"

#include <boost/asio/error.hpp>
#include <gtest/gtest.h>

namespace {

TEST(ChannelHostArgument, ExplicitPortsAndBareHosts) {
  struct row {
    const char* text;
    const char* host;     // nullptr: malformed
    const char* service;
  };
  // Without a port the service is "velarion-vxm". A given port comes back as its decimal number
  // without leading zeros, so "0080" becomes "80".
  const row rows[] = {
      {"backup.example", "backup.example", "velarion-vxm"},
      {"10.0.0.5", "10.0.0.5", "velarion-vxm"},
      {"10.0.0.5:4711", "10.0.0.5", "4711"},
      {"backup.example:4711", "backup.example", "4711"},
      {"::1", "::1", "velarion-vxm"},
      {"fe80::1:2", "fe80::1:2", "velarion-vxm"},
      {"[::1]", "::1", "velarion-vxm"},
      {"[::1]:4711", "::1", "4711"},
      {"", nullptr, nullptr},
      {"host:", nullptr, nullptr},
      {":4711", nullptr, nullptr},
      {"[::1", nullptr, nullptr},
      {"[]:4711", nullptr, nullptr},
      {"[::1]x", nullptr, nullptr},
      {"[::1]:", nullptr, nullptr},
      {"h:1", "h", "1"},
      {"h:65535", "h", "65535"},
      {"h:0080", "h", "80"},
  };
  for (const row& r : rows) {
    const auto split = vx_channel::split_host_argument(r.text);
    // Whether a result exists is asserted first, so a malformed row never dereferences an empty
    // optional.
    ASSERT_EQ(split.has_value(), r.host != nullptr) << r.text;
    if (!split) continue;
    EXPECT_EQ(split->host, r.host) << r.text;
    EXPECT_EQ(split->service, r.service) << r.text;
  }
}

// A port above 65535 once wrapped around (99999 reached port 34463) and a
// service name after the colon was looked up.
TEST(ChannelHostArgument, PortsOutsideOneTo65535AreRefused) {
  // Each text fails as a port: out of range, zero, a service name, a sign, a blank, a hexadecimal
  // prefix or a value beyond 64 bits.
  for (const char* text : {"127.0.0.1:99999", "127.0.0.1:65536", "h:0", "h:00", "[::1]:70000",
                           "h:http", "h:+80", "h:-1", "h:8 0", "h:0x50", "h:18446744073709551697"}) {
    std::string fault;
    EXPECT_FALSE(vx_channel::split_host_argument(text, &fault).has_value()) << text;
    EXPECT_EQ(fault, "the port must be a number from 1 to 65535") << text;
  }
  std::string fault;
  // A malformed argument that is no port problem gets the general fault text instead.
  EXPECT_FALSE(vx_channel::split_host_argument("[::1", &fault).has_value());
  EXPECT_EQ(fault, "not a host name, an address, host:port or [address]:port");
}

// Without a services entry the only message was "Service not found", which
// says neither which entry is missing nor how to do without it.
TEST(ChannelHostArgument, HintOnlyForTheMissingManagementService) {
  namespace error = boost::asio::error;
  const auto hint = vx_channel::missing_service_hint("velarion-vxm", error::service_not_found);
  ASSERT_TRUE(hint.has_value());
  for (const char* named : {"velarion-vxm", "/etc/services", "host:port"}) {
    EXPECT_NE(hint->find(named), std::string::npos) << named << " in: " << *hint;
  }
  // The hint must fit on one line.
  EXPECT_EQ(hint->find('\n'), std::string::npos);

  const struct {
    const char* service;
    boost::system::error_code error;
  } no_hint[] = {
      {"velarion-vxm", error::host_not_found},
      {"velarion-vxm", error::host_not_found_try_again},
      {"velarion-vxm", {}},
      {"4711", error::service_not_found},
  };
  // No hint is given for host lookup failures, for no error at all, or when the service is a port
  // number rather than the management name.
  for (const auto& c : no_hint) {
    EXPECT_FALSE(vx_channel::missing_service_hint(c.service, c.error).has_value())
        << c.service << ", " << c.error.message();
  }
}

}  // namespace
