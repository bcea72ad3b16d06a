/*
 * Tests get_hw_platform, which runs dmidecode for the system table, so its outcome depends on the
 * machine. Both outcomes are checked. On success, the appended output names a manufacturer or
 * product and nothing is logged. On failure, errors name the command and repeat its output.
 */
#include "common/host/hardware_platform.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_test_support.h"
#include "tests/support/logged_root.h"

namespace {

TEST(HardwarePlatform, ResultFollowsTheCommandAndOutputIsAppended) {
  vx_test::logged_root root;
  std::string output = "kept:";
  const bool found = vx_utils_common::get_hw_platform(output);
  // The prefix must survive, because the call appends to output rather than replacing it.
  EXPECT_EQ(output.rfind("kept:", 0), 0u);
  const std::string log = root.log_text();
  if (found) {
    EXPECT_TRUE(output.find("Manufacturer") != std::string::npos || output.find("Product") != std::string::npos)
        << output;
    EXPECT_EQ(log, "");
  } else {
    std::cout << "[ NOTE ] dmidecode gave no system table here; checking the failure report\n";
    EXPECT_TRUE(vx_test::logged_from(log, "Error", "vx_utils_common::get_hw_platform",
                                     ": the following command produced an error: dmidecode -t system|grep "
                                     "'Manufacturer\\|Product'"))
        << log;
    // The failure report repeats whatever output the command gave, after its own "command output:"
    // line.
    EXPECT_NE(log.find("Error: command output: " + output), std::string::npos) << log;
  }
}

}  // namespace
