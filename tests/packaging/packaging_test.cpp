// Installation and Debian packages from a fresh build tree of the sources:
// configure, build and install into a temporary prefix, build a program of
// another project against the installed library with CMake and with
// pkg-config, and unpack the packages and run the installed vx_command.
//
// One fresh tree serves every test of this program, so CTest runs the
// program as one long test.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vx_test::child_environment;
using vx_test::process_result;
using vx_test::run_process;

constexpr auto long_bound = std::chrono::minutes(25);

const std::string expected_output_after_log =
    "version 2.7.0\n"
    "path {root}/etc/config.file\n"
    "quoted 'it'\\''s'\n"
    "sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
    "devices 1\n";

std::string describe(const process_result& run) {
  return "exit " + std::to_string(run.exit_status) + (run.timed_out ? " (timed out)" : "") + "\n" + run.out +
         run.err;
}

process_result run_shell(const std::string& command, const child_environment& environment = {},
                         std::chrono::milliseconds bound = long_bound) {
  return run_process("/bin/sh", {"-c", command}, environment, bound);
}

class Packaging : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef VX_TEST_SANITIZED
    skip_reason_ =
        "the fresh tree is built without sanitizers, so this build would repeat the normal build's run exactly";
    return;
#endif
    directory_ = new fs::path(vx_test::make_temp_directory("vx_packaging_"));
    try {
      build_fresh_tree((*directory_ / "build").string());
      if (setup_failure_.empty()) make_packages();
    } catch (const std::exception& e) {
      setup_failure_ = e.what();
    }
  }

  static void build_fresh_tree(const std::string& tree) {
    const auto configured =
        run_process(VX_TEST_CMAKE, {"-S", vx_test::source_dir(), "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                              "-DVX_BUILD_TESTS=OFF", "-DCMAKE_CXX_COMPILER=" VX_TEST_CXX_COMPILER},
                    {}, long_bound);
    if (configured.exit_status != 0) {
      setup_failure_ = "configure failed: " + describe(configured);
      return;
    }
    // The default target is what installation and packages need.
    const auto built = run_process(VX_TEST_CMAKE, {"--build", tree, "-j", "2"}, {}, long_bound);
    if (built.exit_status != 0) setup_failure_ = "build failed: " + describe(built);
  }

  // The Debian packages of the fresh tree, made once for the tests that
  // read them; empty paths when cpack failed (packaging_failure_ says why).
  static void make_packages() {
    const std::string packages = path("packages").string();
    const auto packed = run_process(
        VX_TEST_CPACK, {"--config", path("build/CPackConfig.cmake").string(), "-G", "DEB", "-B", packages}, {},
        long_bound);
    if (packed.exit_status != 0) {
      packaging_failure_ = "cpack failed: " + describe(packed);
      return;
    }
    tools_package_ = new fs::path(package_file(packages, "velarion-tools_"));
    development_package_ = new fs::path(package_file(packages, "libvelarion-dev_"));
    if (tools_package_->empty() || development_package_->empty()) packaging_failure_ = "no packages: " + packed.out;
  }

  // The one .deb file of `directory` whose name starts with `prefix`.
  static fs::path package_file(const fs::path& directory, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".deb") return entry.path();
    }
    return {};
  }

  static void TearDownTestSuite() {
    if (directory_ == nullptr) return;
    std::error_code ignored;
    fs::remove_all(*directory_, ignored);
    delete directory_;
    delete tools_package_;
    delete development_package_;
    directory_ = tools_package_ = development_package_ = nullptr;
  }

  void SetUp() override {
    if (!skip_reason_.empty()) GTEST_SKIP() << skip_reason_;
    ASSERT_EQ(setup_failure_, "");
  }

  static fs::path path(const std::string& relative) { return *directory_ / relative; }

  // Runs a consumer program with a fresh installation root; its output
  // after the log line.
  static void expect_consumer_works(const fs::path& program) {
    vx_test::temp_root root;
    const auto run = run_process(program.string(), {});
    ASSERT_EQ(run.exit_status, 0) << describe(run);
    const auto log_end = run.out.find("Info: consumer runs\n");
    ASSERT_NE(log_end, std::string::npos) << run.out;
    std::string expected = expected_output_after_log;
    expected.replace(expected.find("{root}"), 6, root.path().string());
    EXPECT_EQ(run.out.substr(log_end + 20), expected);
  }

  static fs::path* directory_;
  static fs::path* tools_package_;
  static fs::path* development_package_;
  static std::string skip_reason_;
  static std::string setup_failure_;
  static std::string packaging_failure_;
};

fs::path* Packaging::directory_ = nullptr;
fs::path* Packaging::tools_package_ = nullptr;
fs::path* Packaging::development_package_ = nullptr;
std::string Packaging::skip_reason_;
std::string Packaging::packaging_failure_;
std::string Packaging::setup_failure_;

TEST_F(Packaging, InstallsAndAnotherProjectBuildsAgainstIt) {
  const fs::path prefix = path("prefix");
  const auto installed = run_process(VX_TEST_CMAKE, {"--install", path("build").string(), "--prefix", prefix.string()});
  ASSERT_EQ(installed.exit_status, 0) << describe(installed);
  const std::string libdir = VX_TEST_LIBDIR;
  for (const std::string& file : std::vector<std::string>{
           "bin/vx_command", "bin/vxm_peer", "bin/vx_devices", "bin/vx_dev_pki", "share/man/man1/vx_command.1.gz",
        "share/man/man1/vxm_peer.1.gz", "share/man/man1/vx_devices.1.gz", "share/man/man1/vx_dev_pki.1.gz",
        "share/bash-completion/completions/vx_command", "share/zsh/site-functions/_vx_command",
        "share/fish/vendor_completions.d/vx_command.fish", "share/doc/velarion-tools/examples/demo.json",
        "share/doc/velarion-tools/copyright", "share/doc/libvelarion-dev/changelog.gz",
        libdir + "/libvx_logging.a", libdir + "/cmake/Velarion/VelarionConfig.cmake",
        libdir + "/pkgconfig/velarion.pc", "include/velarion/logging/log_wrapper.h",
        "include/velarion/base/version.h"}) {
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  }

  {
    SCOPED_TRACE("CMake");
    const std::string consumer = path("consumer-cmake").string();
    const auto configured =
        run_process(VX_TEST_CMAKE, {"-S", VX_TEST_CONSUMER_DIR, "-B", consumer, "-G", "Ninja",
                              "-DCMAKE_PREFIX_PATH=" + prefix.string(), "-DCMAKE_CXX_COMPILER=" VX_TEST_CXX_COMPILER},
                    {}, long_bound);
    ASSERT_EQ(configured.exit_status, 0) << describe(configured);
    const auto built = run_process(VX_TEST_CMAKE, {"--build", consumer}, {}, long_bound);
    ASSERT_EQ(built.exit_status, 0) << describe(built);
    expect_consumer_works(path("consumer-cmake/consumer"));
  }
  {
    SCOPED_TRACE("pkg-config");
    child_environment environment;
    environment.set["PKG_CONFIG_PATH"] = (prefix / libdir / "pkgconfig").string();
    const auto built = run_shell(std::string(VX_TEST_CXX_COMPILER) + " -std=c++17 '" VX_TEST_CONSUMER_DIR
                                 "/main.cpp' -o '" + path("consumer-pc").string() +
                                 "' $(pkg-config --cflags --libs velarion)",
                                 environment);
    ASSERT_EQ(built.exit_status, 0) << describe(built);
    expect_consumer_works(path("consumer-pc"));
  }
}

// The words of `text` that `pattern` (one group) picks out.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const boost::regex expression(pattern);
  for (boost::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Packaging, DebianPackagesUnpackAndRun) {
  ASSERT_EQ(packaging_failure_, "");
  const fs::path tools = *tools_package_;
  const fs::path development = *development_package_;

  // Generated from the shared libraries that the programs link (OpenSSL and
  // Boost.Serialization are linked statically by default, Boost.JSON is
  // compiled from its headers), and openssl for vx_dev_pki.
  const auto depends = run_process(VX_TEST_DPKG_DEB, {"--field", tools.string(), "Depends"});
  ASSERT_EQ(depends.exit_status, 0) << describe(depends);
  for (const char* package : {"libc6", "libstdc++6", "openssl"}) {
    EXPECT_NE(depends.out.find(package), std::string::npos) << depends.out;
  }
  // Qt is the test-only oracle of the result document; nothing shipped needs it.
  EXPECT_EQ(depends.out.find("libqt5"), std::string::npos) << depends.out;
  // vx_command and vxm_peer once loaded libboost_json, and the package depended on it.
  EXPECT_EQ(depends.out.find("libboost"), std::string::npos) << depends.out;

  const fs::path root = path("unpacked");
  for (const fs::path& package : {tools, development}) {
    const auto unpacked = run_process(VX_TEST_DPKG, {"-x", package.string(), root.string()});
    ASSERT_EQ(unpacked.exit_status, 0) << describe(unpacked);
  }
  const auto help = run_process((root / "usr/bin/vx_command").string(), {"--help"});
  EXPECT_EQ(help.exit_status, 0) << describe(help);
  EXPECT_NE(help.err.find("Usage: vx_command <host>"), std::string::npos) << help.err;
  // The shipped client asks the loader for the C and math libraries alone
  // (and for the loader itself, whose object lookup the unwinder uses).
  const auto needed = run_process("/usr/bin/objdump", {"-p", (root / "usr/bin/vx_command").string()});
  ASSERT_EQ(needed.exit_status, 0) << describe(needed);
  std::set<std::string> libraries = matches(needed.out, R"(NEEDED\s+(\S+))");
  libraries.erase("ld-linux-x86-64.so.2");
  EXPECT_EQ(libraries, (std::set<std::string>{"libc.so.6", "libm.so.6"})) << needed.out;
  const std::string libdir = "usr/" VX_TEST_LIBDIR;
  for (const std::string& file : std::vector<std::string>{
           "usr/bin/vxm_peer", "usr/bin/vx_devices", "usr/bin/vx_dev_pki", "usr/share/man/man1/vx_command.1.gz",
        "usr/share/bash-completion/completions/vx_command", "usr/share/zsh/vendor-completions/_vx_command",
        "usr/share/fish/vendor_completions.d/vx_command.fish", "usr/share/doc/velarion-tools/examples/demo.json",
        libdir + "/cmake/Velarion/VelarionTargets.cmake", libdir + "/pkgconfig/velarion.pc"}) {
    EXPECT_TRUE(fs::exists(root / file)) << file;
  }

  // A clean system could not find the package when its configuration asked
  // for a Boost component the package did not depend on.
  const auto development_depends = run_process(VX_TEST_DPKG_DEB, {"--field", development.string(), "Depends"});
  ASSERT_EQ(development_depends.exit_status, 0) << describe(development_depends);
  const std::string config = read_file(root / libdir / "cmake/Velarion/VelarionConfig.cmake");
  std::set<std::string> components;
  for (const std::string& list : matches(config, R"(find_dependency\(Boost [^)]*COMPONENTS ([a-z_ ]+)\))")) {
    const auto named = matches(list, "([a-z_]+)");
    components.insert(named.begin(), named.end());
  }
  ASSERT_FALSE(components.empty()) << config;
  const auto pc_libraries = matches(read_file(root / libdir / "pkgconfig/velarion.pc"), R"(-lboost_([a-z_]+))");
  ASSERT_FALSE(pc_libraries.empty());
  components.insert(pc_libraries.begin(), pc_libraries.end());
  for (const std::string& component : components) {
    const std::string package = "libboost-" + boost::regex_replace(component, boost::regex("_"), "-") + "1.81-dev";
    EXPECT_NE(development_depends.out.find(package), std::string::npos)
        << package << " for Boost." << component << " in " << development_depends.out;
  }

  for (const char* package : {"velarion-tools", "libvelarion-dev"}) {
    const auto changelog =
        run_process("/bin/gzip", {"-dc", (root / "usr/share/doc" / package / "changelog.gz").string()});
    EXPECT_EQ(changelog.out.rfind(std::string("velarion (") + VX_TEST_VERSION + ")", 0), 0u)
        << package << ": the changelog's latest entry is not for this version:\n" << changelog.out;
  }
}

TEST_F(Packaging, LintianFindsNothingToWarnAbout) {
  ASSERT_EQ(packaging_failure_, "");
  ASSERT_STRNE(VX_TEST_LINTIAN, "") << "lintian is missing (bash scripts/setup.sh installs it)";
  for (const fs::path* package : {tools_package_, development_package_}) {
    const auto checked = run_process(
        VX_TEST_LINTIAN, {"--fail-on", "error,warning", "--display-info", package->string()}, {}, long_bound);
    EXPECT_EQ(checked.exit_status, 0) << *package << "\n" << describe(checked);
    EXPECT_EQ(matches(checked.out, R"(^([EW]: [^\n]*))").size(), 0u) << checked.out;
    // 85 objects of the libraries and the 3 programs carried the compiler's
    // .comment section, an Info tag each.
    EXPECT_EQ(matches(checked.out, R"(^(I: [^\n]*unneeded-section[^\n]*))").size(), 0u) << checked.out;
  }
}

}  // namespace
