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
#include <string>
#include <vector>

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

  static void TearDownTestSuite() {
    if (directory_ == nullptr) return;
    std::error_code ignored;
    fs::remove_all(*directory_, ignored);
    delete directory_;
    directory_ = nullptr;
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
  static std::string skip_reason_;
  static std::string setup_failure_;
};

fs::path* Packaging::directory_ = nullptr;
std::string Packaging::skip_reason_;
std::string Packaging::setup_failure_;

TEST_F(Packaging, InstallsAndAnotherProjectBuildsAgainstIt) {
  const fs::path prefix = path("prefix");
  const auto installed = run_process(VX_TEST_CMAKE, {"--install", path("build").string(), "--prefix", prefix.string()});
  ASSERT_EQ(installed.exit_status, 0) << describe(installed);
  for (const char* file : {"bin/vx_command", "bin/vxm_peer", "bin/vx_devices", "share/man/man1/vx_command.1",
                           "share/man/man1/vxm_peer.1", "share/man/man1/vx_devices.1",
                           "share/bash-completion/completions/vx_command", "lib/libvx_logging.a",
                           "lib/cmake/Velarion/VelarionConfig.cmake", "lib/pkgconfig/velarion.pc",
                           "include/velarion/logging/log_wrapper.h", "include/velarion/base/version.h"}) {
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
    environment.set["PKG_CONFIG_PATH"] = (prefix / "lib/pkgconfig").string();
    const auto built = run_shell(std::string(VX_TEST_CXX_COMPILER) + " -std=c++17 '" VX_TEST_CONSUMER_DIR
                                 "/main.cpp' -o '" + path("consumer-pc").string() +
                                 "' $(pkg-config --cflags --libs velarion)",
                                 environment);
    ASSERT_EQ(built.exit_status, 0) << describe(built);
    expect_consumer_works(path("consumer-pc"));
  }
}

// The one file of `directory` whose name starts with `prefix`.
fs::path package_file(const fs::path& directory, const std::string& prefix) {
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".deb") return entry.path();
  }
  return {};
}

TEST_F(Packaging, DebianPackagesUnpackAndRun) {
  const fs::path packages = path("packages");
  const auto packed = run_process(
      VX_TEST_CPACK, {"--config", path("build/CPackConfig.cmake").string(), "-G", "DEB", "-B", packages.string()}, {},
      long_bound);
  ASSERT_EQ(packed.exit_status, 0) << describe(packed);
  const fs::path tools = package_file(packages, "velarion-tools_");
  const fs::path development = package_file(packages, "libvelarion-dev_");
  ASSERT_FALSE(tools.empty()) << packed.out;
  ASSERT_FALSE(development.empty()) << packed.out;

  // Generated from the shared libraries that the programs link (OpenSSL and
  // Boost.Serialization are linked statically by default).
  const auto depends = run_process(VX_TEST_DPKG_DEB, {"--field", tools.string(), "Depends"});
  ASSERT_EQ(depends.exit_status, 0) << describe(depends);
  for (const char* package : {"libc6", "libstdc++6", "libqt5core5a", "libboost-json1.81.0"}) {
    EXPECT_NE(depends.out.find(package), std::string::npos) << depends.out;
  }
  const auto development_depends = run_process(VX_TEST_DPKG_DEB, {"--field", development.string(), "Depends"});
  EXPECT_NE(development_depends.out.find("libboost-serialization1.81-dev"), std::string::npos)
      << development_depends.out;

  const fs::path root = path("unpacked");
  for (const fs::path& package : {tools, development}) {
    const auto unpacked = run_process(VX_TEST_DPKG, {"-x", package.string(), root.string()});
    ASSERT_EQ(unpacked.exit_status, 0) << describe(unpacked);
  }
  const auto help = run_process((root / "usr/bin/vx_command").string(), {"--help"});
  EXPECT_EQ(help.exit_status, 0) << describe(help);
  EXPECT_NE(help.err.find("Usage: vx_command <host>"), std::string::npos) << help.err;
  for (const char* file : {"usr/bin/vxm_peer", "usr/bin/vx_devices", "usr/share/man/man1/vx_command.1",
                           "usr/share/bash-completion/completions/vx_command",
                           "usr/lib/cmake/Velarion/VelarionTargets.cmake", "usr/lib/pkgconfig/velarion.pc"}) {
    EXPECT_TRUE(fs::exists(root / file)) << file;
  }
}

}  // namespace
