// The exchange's own warnings go to the sink it is given, never straight to
// standard error, so that a front end or a test can collect them.

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "channel/request_exchange.h"
#include "tests/support/process.h"
#include "tests/support/temp_root.h"

namespace {

TEST(ChannelExchangeDiagnostics, KeyModeWarningGoesToTheGivenSinkOnly) {
  const vx_test::temp_root root;
  const auto made =
      vx_test::run_process("/bin/bash", {vx_test::source_dir() + "/scripts/make_pki.sh", root.path().string()});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  const std::string key = (root.path() / "keys/vxm/vxmKey.key").string();
  ASSERT_EQ(::chmod(key.c_str(), 0644), 0);

  std::vector<std::string> lines;
  std::ostringstream standard_error;
  std::streambuf* const saved = std::cerr.rdbuf(standard_error.rdbuf());
  vx_channel::exchange_status status;
  {
    vx_channel::request_exchange exchange;
    exchange.report_to([&](const std::string& line) { lines.push_back(line); });
    // Port 1 on loopback: nobody listens, the key material is loaded first.
    status = exchange.run("M", "127.0.0.1:1", vx_channel::exchange_bounds{std::chrono::seconds(20)});
  }
  std::cerr.rdbuf(saved);

  EXPECT_EQ(status, vx_channel::exchange_status::unreachable);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Warning: the private key " + key + " has mode 0644", 0), 0u) << lines[0];
  EXPECT_EQ(standard_error.str(), "");
}

}  // namespace
