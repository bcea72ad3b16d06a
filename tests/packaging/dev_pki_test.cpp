// The development PKI command (scripts/make_pki.sh, installed as vx_dev_pki):
// the keys it makes are the ones the peer and the client accept, it never
// replaces an installation's keys unasked, and its manual page describes it.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using vx_test::child_environment;
using vx_test::process_result;
using vx_test::run_process;

// The script in the source tree, run directly; the installed command is only run for --version.
const std::string script = vx_test::source_dir() + "/scripts/make_pki.sh";

// Exit status, then stdout and stderr, as the message shown when an expectation fails.
std::string describe(const process_result& run) {
  return "exit " + std::to_string(run.exit_status) + "\n" + run.out + run.err;
}

// Runs the script through /bin/bash, so it need not be executable, with the script path before the
// given arguments.
process_result make_pki(const std::vector<std::string>& arguments, const child_environment& environment = {}) {
  std::vector<std::string> all{script};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run_process("/bin/bash", all, environment);
}

// Whole file as bytes; a missing file reads as empty text, which the comparisons below then catch.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Permission bits including setuid, setgid and sticky; 0 when stat fails, so a missing file fails
// the mode checks instead of stopping the test.
unsigned mode_of(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

class DevPki : public ::testing::Test {
 protected:
  // A fresh directory per test; the script puts its keys below root_/keys.
  fs::path root_ = vx_test::make_temp_directory("vx_dev_pki_");
  fs::path keys_ = root_ / "keys";
  // Removes the whole tree, ignoring errors, so a failed test leaves nothing behind.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
};

// On success it printed nothing: a newcomer could not tell what was made
// where, nor how the programs find it.
TEST_F(DevPki, CertificatesChainToTheAuthorityForTheirRoles) {
  const auto made = make_pki({root_.string()});
  ASSERT_EQ(made.exit_status, 0) << describe(made);
  // Exact text: a change to the wording or to the file layout fails here.
  EXPECT_EQ(made.out,
            "make_pki.sh: made unencrypted development keys below " + keys_.string() + ":\n"
            "  rootCA/serverRootCACert.crt, rootCA/serverRootCAKey.key  the authority\n"
            "  peer/peerCert.crt, peer/peerKey.key                      vxm_peer's certificate and key\n"
            "  vxm/vxmCert.crt, vxm/vxmKey.key                          vx_command's certificate and key\n"
            "vxm_peer and vx_command use them with VELARION_ROOT=" + root_.string() + "\n");
  EXPECT_EQ(made.err, "");
  const std::string authority = (keys_ / "rootCA/serverRootCACert.crt").string();
  struct role {
    const char* certificate;
    const char* purpose;
  };
  // Each leaf certificate must verify against the authority for its TLS role: the peer's as a
  // server, vx_command's as a client.
  for (const role& r : {role{"peer/peerCert.crt", "sslserver"}, role{"vxm/vxmCert.crt", "sslclient"}}) {
    const auto verified = run_process("/usr/bin/openssl", {"verify", "-purpose", r.purpose, "-CAfile", authority,
                                                           (keys_ / r.certificate).string()});
    EXPECT_EQ(verified.exit_status, 0) << r.certificate << ": " << describe(verified);
  }
  // Private keys readable only by their owner; the certificates below readable by all.
  for (const char* key : {"rootCA/serverRootCAKey.key", "peer/peerKey.key", "vxm/vxmKey.key"}) {
    EXPECT_EQ(mode_of(keys_ / key), 0600u) << key;
  }
  for (const char* certificate : {"rootCA/serverRootCACert.crt", "peer/peerCert.crt", "vxm/vxmCert.crt"}) {
    EXPECT_EQ(mode_of(keys_ / certificate), 0644u) << certificate;
  }
}

TEST_F(DevPki, TheRootComesFromVelarionRootWithoutAnArgument) {
  child_environment environment;
  // No argument, so the root can only come from the environment.
  environment.set["VELARION_ROOT"] = root_.string();
  const auto made = make_pki({}, environment);
  ASSERT_EQ(made.exit_status, 0) << describe(made);
  EXPECT_TRUE(fs::exists(keys_ / "vxm/vxmKey.key"));
  EXPECT_NE(made.out.find("made unencrypted development keys below " + keys_.string()), std::string::npos)
      << made.out;
  // The programs already find them.
  EXPECT_EQ(made.out.find("VELARION_ROOT="), std::string::npos) << made.out;
}

// --version was refused as an unknown option; the other programs answer it.
TEST(DevPkiVersion, AnswersLikeTheOtherPrograms) {
  struct row {
    std::string program;
    std::string name;
  };
  for (const row& r : {row{script, "make_pki.sh"}, row{VX_TEST_DEV_PKI, "vx_dev_pki"}}) {
    const auto run = run_process("/bin/bash", {r.program, "--version"});
    EXPECT_EQ(run.exit_status, 0) << r.program << ": " << describe(run);
    // The name, a space and the build's version; VX_TEST_VERSION must be a string literal to join
    // the adjacent literals.
    EXPECT_EQ(run.out, r.name + " " VX_TEST_VERSION "\n") << r.program;
    EXPECT_EQ(run.err, "") << r.program;
  }
}

// Guards against a second run silently replacing an installation's authority.
TEST_F(DevPki, ExistingKeysStayUnlessForced) {
  ASSERT_EQ(make_pki({root_.string()}).exit_status, 0);
  const fs::path authority = keys_ / "rootCA/serverRootCACert.crt";
  // The authority's bytes before the refused run, to prove that run left them alone.
  const std::string first = file_text(authority);

  const auto again = make_pki({root_.string()});
  // Exit 1, with a hint at --force on stderr, and the authority untouched.
  EXPECT_EQ(again.exit_status, 1) << describe(again);
  EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
  EXPECT_EQ(file_text(authority), first);

  const auto forced = make_pki({"--force", root_.string()});
  EXPECT_EQ(forced.exit_status, 0) << describe(forced);
  // A forced run makes a new authority, so the bytes differ.
  EXPECT_NE(file_text(authority), first);
}

TEST_F(DevPki, WrongArgumentsChangeNothing) {
  struct wrong {
    std::vector<std::string> arguments;
    const char* says;
  };
  child_environment without_root;
  // Unset so the empty-argument case cannot fall back to the environment's root.
  without_root.unset = {"VELARION_ROOT"};
  // Each case must exit 2, name its problem on stderr and print the usage.
  for (const wrong& w : {wrong{{}, "no installation root"}, wrong{{"--frce", root_.string()}, "unknown option"},
                         wrong{{root_.string(), root_.string()}, "one installation root"}}) {
    const auto run = make_pki(w.arguments, without_root);
    EXPECT_EQ(run.exit_status, 2) << w.says << ": " << describe(run);
    EXPECT_NE(run.err.find(w.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage: "), std::string::npos) << run.err;
  }
  // None of the refused runs created the keys directory.
  EXPECT_FALSE(fs::exists(keys_));
}

TEST(DevPkiManual, DescribesEveryOptionAndReadsCleanly) {
  const std::string page = VX_TEST_MAN_DIR "/vx_dev_pki.1";
  const auto help = make_pki({"--help"});
  ASSERT_EQ(help.exit_status, 0) << describe(help);
  const std::string words = file_text(page);
  // Roff source writes hyphens as \-, hence the doubled backslashes in these literals.
  for (const char* option : {"\\-\\-force", "\\-h", "\\-\\-help", "\\-\\-version", "VELARION_ROOT"}) {
    EXPECT_NE(words.find(option), std::string::npos) << option;
  }
  for (const char* option : {"--force", "-h, --help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << help.out;
  }

  child_environment environment;
  // Fixed locale and width keep man's output the same on every machine; with --warnings,
  // formatting problems reach stderr, which must stay empty.
  environment.set = {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}};
  const auto shown = run_process("/usr/bin/man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", page}, environment);
  EXPECT_EQ(shown.exit_status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
}

}  // namespace
