/*
 * Tests parse_url, which copies the host of an http or https URL into URLData and leaves its
 * protocol field alone. The cases cover surrounding whitespace, ports, paths and empty ports.
 * Unknown, uppercase or malformed schemes leave the data untouched, while an empty host is stored
 * and still refused.
 */
#include "common/text/url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velarion_common::parse_url;
using velarion_common::URLData;

TEST(CommonUrl, HostOfHttpAndHttpsUrls) {
  const struct {
    const char* url;
    const char* host;
  } cases[] = {
      {"https://storage.example.com:9000/bucket/object", "storage.example.com"},
      {"http://10.0.0.5:8080", "10.0.0.5"},
      {"https://example.com", "example.com"},
      {"https://example.com/", "example.com"},
      {"  \thttp://example.com/a:b/c\n", "example.com"},
      {"https://host:/path", "host"},
  };
  for (const auto& c : cases) {
    // Preset fields show what parse_url writes: host is replaced, protocol stays "kept".
    URLData data{"kept", "old"};
    EXPECT_TRUE(parse_url(c.url, data)) << c.url;
    EXPECT_EQ(data.host, c.host) << c.url;
    EXPECT_EQ(data.protocol, "kept") << c.url;
  }
}

TEST(CommonUrl, UnknownSchemesLeaveTheDataAlone) {
  for (const char* url : {"ftp://example.com/file", "example.com", "", "HTTPS://example.com", "https:/example.com",
                          "file:///etc/hosts"}) {
    URLData data{"p", "untouched"};
    EXPECT_FALSE(parse_url(url, data)) << url;
    EXPECT_EQ(data.host, "untouched") << url;
  }
}

TEST(CommonUrl, EmptyHostIsStoredAndRefused) {
  // Unlike the unknown schemes above, these inputs overwrite host with an empty string before the
  // call returns false.
  for (const char* url : {"https://", "http:///path", "https://:9000/path"}) {
    URLData data{"", "old"};
    EXPECT_FALSE(parse_url(url, data)) << url;
    EXPECT_EQ(data.host, "") << url;
  }
}

TEST(CommonUrl, NullAddresses) {
  EXPECT_STREQ(velarion_common::null_ip_addrs::NULL_IPV4_ADDR, "0.0.0.0");
  EXPECT_STREQ(velarion_common::null_ip_addrs::NULL_IPV6_ADDR, "::");
}

}  // namespace
