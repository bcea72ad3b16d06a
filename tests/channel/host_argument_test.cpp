#include "channel/host_argument.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelHostArgument, ExplicitPortsAndBareHosts) {
  struct row {
    const char* text;
    const char* host;     // nullptr: malformed
    const char* service;
  };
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
  };
  for (const row& r : rows) {
    const auto split = vx_channel::split_host_argument(r.text);
    ASSERT_EQ(split.has_value(), r.host != nullptr) << r.text;
    if (!split) continue;
    EXPECT_EQ(split->host, r.host) << r.text;
    EXPECT_EQ(split->service, r.service) << r.text;
  }
}

}  // namespace
