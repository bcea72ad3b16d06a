/*
 * Tests velarion_common::file_digital_sign by making a real key pair with the openssl tool,
 * signing small files and checking each signature with the public key through the same tool. The
 * fixture's make_keys must run before any signing, since it writes the encrypted secret key and
 * its pass-phrase file under root_'s keys directory, which the logged command line shows the
 * signer reads. Each test then checks the return status, the verification, and either the main log
 * or the task log chosen by the last argument.
 */
#include "common/secrets/file_signature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/logged_root.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

// The process's working directory is `path` while the object lives.
class working_directory {
 public:
  // Saves the current directory before changing it so the destructor can restore it; copying is
  // deleted so that only one object restores it, and only once.
  explicit working_directory(const fs::path& path) : previous_(fs::current_path()) { fs::current_path(path); }
  ~working_directory() { fs::current_path(previous_); }
  working_directory(const working_directory&) = delete;
  working_directory& operator=(const working_directory&) = delete;

 private:
  fs::path previous_;
};

class FileSignature : public ::testing::Test {
 protected:
  // Writes a pass-phrase file, then an AES-256-encrypted P-256 private key under that phrase, then
  // its public half at public_key(); a failure of either tool stops the test and prints the tool's
  // error output.
  void make_keys() {
    const fs::path keys = root_.path() / "keys";
    fs::create_directories(keys);
    std::ofstream(keys / "master-key") << "pass phrase of the test\n";
    const auto made = vx_test::run_process(
        "/usr/bin/openssl", {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-aes256", "-pass",
                             "file:" + (keys / "master-key").string(), "-out", (keys / "secret-key.pem").string()});
    ASSERT_EQ(made.exit_status, 0) << made.err;
    const auto pub = vx_test::run_process(
        "/usr/bin/openssl", {"pkey", "-in", (keys / "secret-key.pem").string(), "-passin",
                             "file:" + (keys / "master-key").string(), "-pubout", "-out", public_key()});
    ASSERT_EQ(pub.exit_status, 0) << pub.err;
  }
  std::string public_key() const { return (root_.path() / "public.pem").string(); }
  // Writes a fixed text at name under the root and returns the full path; reusing a name
  // overwrites the earlier file.
  std::string data_file(const std::string& name) {
    const std::string path = (root_.path() / name).string();
    std::ofstream(path) << "content to sign\n";
    return path;
  }
  // Verification runs through the separate tool, so a signature counts only if an independent
  // check with the public key accepts it; any nonzero exit status means false.
  bool verifies(const std::string& file, const std::string& signature) const {
    return vx_test::run_process("/usr/bin/openssl",
                                {"dgst", "-sha256", "-verify", public_key(), "-signature", signature, file})
               .exit_status == 0;
  }

  vx_test::logged_root root_;
};

TEST_F(FileSignature, OrdinaryPathsGiveTheCommandLineAsIs) {
  make_keys();
  const std::string file = data_file("backup.tar");
  const std::string signature = (root_.path() / "backup.sig").string();
  ASSERT_EQ(velarion_common::file_digital_sign("sha256", file, signature, 12), 0);
  EXPECT_TRUE(verifies(file, signature));
  const std::string root = root_.path().string();
  // The main log must hold the exact command: key paths under the root, the signature path before
  // the digest option, the pass-phrase file, and output merged by "2>&1".
  EXPECT_NE(root_.log_text().find("Execute OS command: /usr/bin/openssl dgst -sign " + root + "/keys/secret-key.pem -out " +
                                  signature + " -sha256 -passin file:" + root + "/keys/master-key " + file + " 2>&1\n"),
            std::string::npos)
      << root_.log_text();
  // The task number 12 passed to the signer selects the task log that must get the informational
  // line.
  EXPECT_NE(root_.read(root_.task_log_path(12)).find("Info: Create digital signature for " + file), std::string::npos);
}

// File names went into the command line unquoted: a blank broke the
// command and "$(...)" or ";" ran what it held.
TEST_F(FileSignature, HostileNamesAreSignedAndRunNothing) {
  make_keys();
  const std::string names[] = {"with blank", "semi;touch pwned", "$(touch pwned)", "`touch pwned`", "it's",
                               "tab\there", "line\nfeed"};
  // Each name holds a blank, a shell separator, a command substitution, a quote or a control
  // character, and each must be signed and verify.
  for (const std::string& name : names) {
    const std::string file = data_file("data " + name);
    const std::string signature = (root_.path() / ("sig " + name)).string();
    EXPECT_EQ(velarion_common::file_digital_sign("sha256", file, signature, 3), 0) << name;
    EXPECT_TRUE(verifies(file, signature)) << name;
  }
  // Both the working directory and the root are checked, since a command run from a name could
  // create the file relative to either.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root_.path() / "pwned"));
}

// A relative name beginning with "-" reached the tool as an option: "-help"
// signed nothing and "-hex" signed empty standard input, both with status
// 0; "-" read standard input or wrote the signature to standard output.
TEST_F(FileSignature, NamesLikeOptionsAreSignedAsFiles) {
  make_keys();
  const struct {
    const char* file;
    const char* signature;
  } cases[] = {{"-help", "help.sig"}, {"-hex", "hex.sig"}, {"-", "stdin.sig"}, {"plain", "-sig"}, {"plain", "-"}};
  // Relative names resolve against the root only while here lives, so the files and signatures
  // land under the root.
  working_directory here(root_.path());
  for (const auto& c : cases) {
    data_file(c.file);
    // Removing any leftover signature first means a verified result cannot come from an earlier
    // case's output.
    fs::remove(root_.path() / c.signature);
    EXPECT_EQ(velarion_common::file_digital_sign("sha256", c.file, c.signature, 5), 0) << c.file << " " << c.signature;
    // Absolute names here: the checking tool would misread them too.
    EXPECT_TRUE(verifies((root_.path() / c.file).string(), (root_.path() / c.signature).string()))
        << c.file << " " << c.signature;
  }
}

// make_keys is not called, so the tool has no key to read; the test expects a nonzero status, both
// error lines and the key file name in task log 4, and no informational line.
TEST_F(FileSignature, FailureGoesToTheTaskLog) {
  const std::string file = data_file("backup.tar");
  const int status = velarion_common::file_digital_sign("sha256", file, (root_.path() / "s").string(), 4);
  EXPECT_NE(status, 0);
  const std::string log = root_.read(root_.task_log_path(4));
  EXPECT_NE(log.find("Error: Can't create digital signature for " + file), std::string::npos) << log;
  EXPECT_NE(log.find("Error: Command: /usr/bin/openssl dgst -sign "), std::string::npos) << log;
  EXPECT_NE(log.find("secret-key.pem"), std::string::npos) << log;
  EXPECT_EQ(log.find("Info: Create digital signature"), std::string::npos) << log;
}

}  // namespace
