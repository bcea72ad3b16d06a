/*
 * Tests per-task secrets: task_secret derives a hex HMAC from three texts, while write_secret,
 * delete_secret and secret_file_format manage files under root/var/tasks. The SecretFiles fixture
 * saves and restores the umask around each test, and reads the log through root_ to check warnings
 * and that no secret text is logged. Tests cover owner-only modes, replacement by a new file
 * rather than rewriting, failures reported as warnings, and refusal of names that lead out of the
 * directory.
 */
#include "common/secrets/task_secrets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/logged_root.h"

namespace {

namespace fs = std::filesystem;
using namespace velarion_common;

TEST(TaskSecret, IsTheHmacOfTheThreeTexts) {
  // Computed with Python's hmac module under the library's identity key.
  EXPECT_EQ(task_secret("backup-7", "2024-05-01", "host01"),
            "4ad4d860a860d712f831aab5e85072e1c2a0e8b8980c3298059dad6e152f1678");
  // The three texts are joined with no separator before hashing, so moving a character from the
  // second to the third gives the same secret.
  EXPECT_EQ(task_secret("backup-7", "2024-05-0", "1host01"), task_secret("backup-7", "2024-05-01", "host01"));
  // Empty inputs still give a full 64-character digest, never an empty string.
  EXPECT_EQ(task_secret("", "", ""), "e126c9e2541e6421017bcc3c22e3e51d98b8405ef3924cf4265faa10406edb91");
}

class SecretFiles : public ::testing::Test {
 protected:
  // Without this mask a file created with the default mode would be
  // world-readable: the modes below must come from the code itself.
  void SetUp() override { old_mask_ = ::umask(0); }
  void TearDown() override { ::umask(old_mask_); }

  // Only permission, set-id and sticky bits are compared; the file type bits are masked off.
  static unsigned mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
  }
  fs::path tasks() const { return root_.path() / "var" / "tasks"; }

  vx_test::logged_root root_;
  mode_t old_mask_ = 0;
};

TEST_F(SecretFiles, PathIsUnderTheRoot) {
  EXPECT_EQ(secret_file_format("task_9.key"), (tasks() / "task_9.key").string());
}

// The directory and file used to get the process's default modes, which
// let every user read the secrets.
TEST_F(SecretFiles, NewSecretIsReadableByTheOwnerOnly) {
  ASSERT_TRUE(write_secret("s3cr3t", "task_9.key"));
  // A new directory must get 0700 and a new file 0600, and the stored text gains a trailing
  // newline.
  EXPECT_EQ(mode_of(tasks()), 0700u);
  EXPECT_EQ(mode_of(tasks() / "task_9.key"), 0600u);
  EXPECT_EQ(vx_test::logged_root::read(tasks() / "task_9.key"), "s3cr3t\n");
}

TEST_F(SecretFiles, ReplacingAnOpenFileLeavesNoMixAndFixesItsMode) {
  fs::create_directories(tasks());
  {
    std::ofstream(tasks() / "t.key") << "an older and much longer secret\n";
  }
  fs::permissions(tasks() / "t.key", fs::perms(0644));
  std::ifstream reader(tasks() / "t.key");  // a reader holding the old file
  // The write must succeed while a reader holds the old file open; the name then shows only the
  // new text with mode 0600, although the old file was 0644.
  ASSERT_TRUE(write_secret("new", "t.key"));
  EXPECT_EQ(vx_test::logged_root::read(tasks() / "t.key"), "new\n");
  EXPECT_EQ(mode_of(tasks() / "t.key"), 0600u);
  std::string old_line;
  // The old handle still reads the full old line, so none of the new text went into the old file.
  std::getline(reader, old_line);
  EXPECT_EQ(old_line, "an older and much longer secret") << "the old file is replaced, not rewritten";
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tasks()), fs::directory_iterator()), 1);
}

TEST_F(SecretFiles, AnExistingDirectoryKeepsItsMode) {
  fs::create_directories(tasks());
  fs::permissions(tasks(), fs::perms(0750));
  // An existing directory with mode 0750 is left as it is; only a directory the call creates gets
  // 0700.
  ASSERT_TRUE(write_secret("x", "a"));
  EXPECT_EQ(mode_of(tasks()), 0750u);
}

TEST_F(SecretFiles, FailureToWriteIsAWarning) {
  fs::create_directories(tasks().parent_path());
  // A regular file where the tasks directory belongs makes creation fail, and the warning names
  // the target path.
  std::ofstream(tasks()) << "a file where the directory should be";
  EXPECT_FALSE(write_secret("s3cr3t", "t.key"));
  const std::string log = root_.log_text();
  EXPECT_NE(log.find("Warning: Can't create the file: " + (tasks() / "t.key").string()), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << "no secret in the log";
}

TEST_F(SecretFiles, DeleteRemovesAndToleratesWhatIsMissing) {
  ASSERT_TRUE(write_secret("x", "t.key"));
  delete_secret("t.key");
  EXPECT_FALSE(fs::exists(tasks() / "t.key"));
  // Deleting the same name again, or a name never written, must pass without a warning.
  delete_secret("t.key");
  delete_secret("never-written");
  EXPECT_EQ(root_.log_text().find("Warning"), std::string::npos) << root_.log_text();
}

TEST_F(SecretFiles, DeleteErrorsAreLoggedNotThrown) {
  // The removal fails inside delete_secret, and the error must come back as a warning naming the
  // function, not as an exception.
  fs::create_directories(tasks() / "busy" / "inside");  // a non-empty directory cannot be removed
  EXPECT_NO_THROW(delete_secret("busy"));
  const std::string log = root_.log_text();
  EXPECT_NE(log.find("Warning: void velarion_common::delete_secret("), std::string::npos) << log;
}

// Names with "/" or ".." reached paths outside the tasks directory: a
// secret written over any file the process may write, any file removed.
TEST_F(SecretFiles, NamesLeadingOutsideTheTasksDirectoryAreRefused) {
  ASSERT_TRUE(write_secret("kept", "t.key"));
  const fs::path outside = root_.path() / "outside";
  std::ofstream(outside) << "not a secret\n";
  // Covers parent steps, a subdirectory, an absolute path, "." and "..", the empty name, and an
  // embedded NUL whose explicit length of 20 keeps the bytes after it.
  const std::string names[] = {"../../outside", "../tasks/t.key", "sub/t.key", "/etc/passwd", "..", ".", "",
                               std::string("t.key\0/../../outside", 20)};
  for (const std::string& name : names) {
    const std::size_t before = root_.log_text().size();
    // Each name must be refused by both functions with their own warnings, and neither may log the
    // secret.
    EXPECT_FALSE(write_secret("s3cr3t", name)) << name;
    delete_secret(name);
    const std::string logged = root_.log_text().substr(before);
    EXPECT_NE(logged.find("Warning: bool velarion_common::write_secret(const std::string&, const std::string&): "
                          "refused the file name"),
              std::string::npos)
        << name << ": " << logged;
    EXPECT_NE(logged.find("Warning: void velarion_common::delete_secret(const std::string&): refused the file name"),
              std::string::npos)
        << name << ": " << logged;
    EXPECT_EQ(logged.find("s3cr3t"), std::string::npos) << "no secret in the log";
  }
  // Afterwards the outside file and the earlier secret are unchanged and the directory holds
  // exactly one entry.
  EXPECT_EQ(vx_test::logged_root::read(outside), "not a secret\n");
  EXPECT_EQ(vx_test::logged_root::read(tasks() / "t.key"), "kept\n");
  EXPECT_TRUE(fs::is_directory(tasks()));
  EXPECT_EQ(std::distance(fs::directory_iterator(tasks()), fs::directory_iterator()), 1) << "nothing written inside";

  // Dots inside a name stay inside the directory.
  ASSERT_TRUE(write_secret("x", "task..7.key"));
  delete_secret("task..7.key");
  EXPECT_FALSE(fs::exists(tasks() / "task..7.key"));
}

}  // namespace
