/*
 * Tests errno_to_msg_thread_safe: known numbers give the standard system texts, an unknown number
 * gives text containing it, and eight threads calling it 2000 times each must each end with their
 * own text.
 */
#include "common/text/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace {

using velarion_common::errno_to_msg_thread_safe;

TEST(CommonErrnoText, SystemTexts) {
  EXPECT_EQ(errno_to_msg_thread_safe(ENOENT), "No such file or directory");
  EXPECT_EQ(errno_to_msg_thread_safe(EACCES), "Permission denied");
  EXPECT_NE(errno_to_msg_thread_safe(123456).find("123456"), std::string::npos);
  EXPECT_FALSE(errno_to_msg_thread_safe(-1).empty());
}

TEST(CommonErrnoText, ThreadsGetTheirOwnTexts) {
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] {
      const int number = i % 2 == 0 ? ENOENT : EACCES;
      std::string last;
      // Neighbouring threads alternate ENOENT and EACCES, so a result sharing storage across
      // threads would show the other number's text.
      for (int round = 0; round < 2000; ++round) last = errno_to_msg_thread_safe(number);
      seen[i] = last;
    });
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], i % 2 == 0 ? "No such file or directory" : "Permission denied");
}

}  // namespace
