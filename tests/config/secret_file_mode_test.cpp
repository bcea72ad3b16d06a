// The mode check of files that hold secrets.

#include "config/secret_file_mode.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_root.h"

namespace {

// No warning when every group and other bit is clear, whatever the owner bits; any group or other
// bit warns. The mode is shown as four octal digits without the file-type bits, so 04640 shows its
// setuid bit as 4640 and 0040 keeps its leading zeros.
TEST(ConfigSecretFileMode, WarnsOnlyWhenGroupOrOthersMayRead) {
  const struct {
    mode_t mode;
    const char* shown;  // nullptr: no warning
  } cases[] = {
      {S_IFREG | 0600, nullptr}, {S_IFREG | 0400, nullptr}, {S_IFREG | 0700, nullptr},
      {S_IFREG | 0640, "0640"},  {S_IFREG | 0604, "0604"},  {S_IFREG | 0644, "0644"},
      {S_IFREG | 0444, "0444"},  {S_IFREG | 04640, "4640"}, {S_IFREG | 0040, "0040"},
  };
  for (const auto& c : cases) {
    const auto warning = velarion::secret_file_mode_warning("private key", "/k/key.pem", c.mode);
    ASSERT_EQ(warning.has_value(), c.shown != nullptr) << std::oct << c.mode;
    if (!warning) continue;
    EXPECT_EQ(*warning, std::string("Warning: the private key /k/key.pem has mode ") + c.shown +
                            ", which lets others than its owner read it; chmod go-rwx makes it private");
  }
}

// The path form examines the file itself: a missing file gives no warning, 0644 warns and 0600 is
// quiet; rfind at position 0 checks only that the message starts with the expected text.
TEST(ConfigSecretFileMode, ExaminesTheFileAtAPath) {
  const auto directory = vx_test::make_temp_directory("vx_secret_");
  const std::string path = (directory / "key.pem").string();
  EXPECT_FALSE(velarion::secret_file_mode_warning("private key", path).has_value()) << "missing file";
  std::ofstream(path) << "not really a key";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const auto warning = velarion::secret_file_mode_warning("password file", path);
  ASSERT_TRUE(warning.has_value());
  EXPECT_EQ(warning->rfind("Warning: the password file " + path + " has mode 0644", 0), 0u) << *warning;
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_FALSE(velarion::secret_file_mode_warning("password file", path).has_value());
  std::filesystem::remove_all(directory);
}

}  // namespace
