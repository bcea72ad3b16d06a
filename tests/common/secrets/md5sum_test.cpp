/*
 * Tests velarion_common::md5sum on files of chosen lengths against fixed digests, and checks that
 * empty files, missing paths, non-regular files and digest library failures all give an empty
 * string. Each failure must appear in the log with the function's full signature, and successful
 * runs must log nothing. The non-regular cases run the call on another thread with a timeout, so a
 * blocking open cannot hang the test.
 */
#include "common/secrets/md5sum.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "common/secrets/crypto.h"
#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;

class Md5sum : public ::testing::Test {
 protected:
  // Byte i is (i * 31 + 7) mod 256, so byte 0 is 7 and byte 1 is 38, and every length gives a
  // reproducible, varied content.
  std::string file_of(std::size_t length) {
    const fs::path path = root_.path() / ("data_" + std::to_string(length));
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < length; ++i) out.put(static_cast<char>(i * 31 + 7));
    return path.string();
  }

  vx_test::logged_root root_;
};

TEST_F(Md5sum, BlocksRemaindersAndLargeFiles) {
  // Expected values from Python's hashlib.
  const struct {
    std::size_t length;
    const char* md5;
  } cases[] = {{1, "89e74e640b8c46257a29de0616794d5d"},       {4095, "374a73c9e9e475a75a620dd3b0819034"},
               {4096, "88c3b31b216d705c77b752990f1b55f5"},    {4097, "90af61113bbfa322fccc11b4c75f4808"},
               {262144, "7c9bf00fd6836f46b8d3b6f4d18e9298"},  {262145, "305921415f32f913327d109c602f3e62"},
               {1048577, "b68260e9a33f6d74165da80734481246"}};
  // Lengths sit one below, at and one above 4096 and 262144, plus one just over 1048576, so both
  // whole and partial final stretches of data are hashed.
  for (const auto& c : cases) EXPECT_EQ(velarion_common::md5sum(file_of(c.length)), c.md5) << c.length;
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(Md5sum, EmptyFileGivesNoDigest) {
  // An empty file yields an empty string rather than the digest of empty input, and nothing is
  // logged.
  EXPECT_EQ(velarion_common::md5sum(file_of(0)), "");
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(Md5sum, FailuresAreLoggedWithTheSignature) {
  const std::string missing = (root_.path() / "missing file").string();
  EXPECT_EQ(velarion_common::md5sum(missing), "");
  const std::string log = root_.log_text();
  EXPECT_NE(log.find("Error: std::string velarion_common::md5sum(const std::string&): can't open file: " + missing),
            std::string::npos)
      << log;
}

// Opening a FIFO waited for a writer for ever; a directory failed only at
// its first read.
TEST_F(Md5sum, WhatIsNotARegularFileGivesNoDigestAtOnce) {
  const std::string fifo = (root_.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO, a directory and a character device must each be refused before any read.
  for (const std::string& path : {fifo, root_.path().string(), std::string("/dev/null")}) {
    // Only the log written after this point is searched, so each path's message is checked on its
    // own.
    const std::size_t logged_before = root_.log_text().size();
    auto digest = std::async(std::launch::async, [&path] { return velarion_common::md5sum(path); });
    if (digest.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // A writer's arrival ends the blocked open; its departure, the read.
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      digest.get();
      ADD_FAILURE() << path << ": still waiting after 10 seconds";
      continue;
    }
    EXPECT_EQ(digest.get(), "") << path;
    const std::string logged = root_.log_text().substr(logged_before);
    EXPECT_NE(logged.find("Error: std::string velarion_common::md5sum(const std::string&): not a regular file: " + path),
              std::string::npos)
        << path << ": " << logged;
  }
}

// A failure of the hashing library passed for the digest of the file.
TEST_F(Md5sum, LibraryFailureGivesNoDigest) {
  const std::string file = file_of(5000);
  // The failure hook is set for the calling thread only, which is where md5sum runs here;
  // resetting it right after keeps later tests unaffected.
  velarion_common::crypto::detail::fail_digest_updates_in_this_thread(true);
  const std::string digest = velarion_common::md5sum(file);
  velarion_common::crypto::detail::fail_digest_updates_in_this_thread(false);
  EXPECT_EQ(digest, "");
  EXPECT_NE(root_.log_text().find("Error: std::string velarion_common::md5sum(const std::string&): digest failed. File: " +
                                  file),
            std::string::npos)
      << root_.log_text();
}

}  // namespace
