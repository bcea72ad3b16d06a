// What the documentation states about how the programs are linked
// (docs/packaging.md, docs/performance.md), checked on this build so that it
// cannot go stale unseen: vx_command takes only the C library and the math
// library from the dynamic loader and starts with few symbol relocations,
// and no program loads Boost.JSON's shared library (so the tools package
// does not depend on it).

#include <filesystem>
#include <set>
#include <string>

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "tests/support/process.h"

namespace {

// The shared libraries that the loader maps for `program`, by file name,
// without the loader itself and the kernel's vDSO.
std::set<std::string> libraries_loaded_by(const std::string& program) {
  const auto listed = vx_test::run_process("/usr/bin/ldd", {program});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  std::set<std::string> libraries;
  const boost::regex line(R"(^\s*(\S+)\s)");
  for (boost::sregex_iterator it(listed.out.begin(), listed.out.end(), line, boost::match_not_dot_newline), end;
       it != end; ++it) {
    const std::string name = std::filesystem::path((*it)[1].str()).filename().string();
    if (name.rfind("linux-vdso", 0) == 0 || name.rfind("ld-linux", 0) == 0) continue;
    libraries.insert(name);
  }
  return libraries;
}

// Beside the static archives, a sanitizer's runtime and the shared C++
// runtime that it needs come in; there is nothing to check then.
#if !VX_TEST_STATIC_CLIENT
#define SKIP_UNLESS_STATIC_CLIENT() \
  GTEST_SKIP() << "built with VX_STATIC_CLIENT_LIBS off or with sanitizers: the client links shared libraries"
#else
#define SKIP_UNLESS_STATIC_CLIENT() (void)0
#endif

TEST(PackagingLinkage, VxCommandLoadsOnlyTheCAndMathLibraries) {
  SKIP_UNLESS_STATIC_CLIENT();
  EXPECT_EQ(libraries_loaded_by(vx_test::build_dir() + "/vx_command"),
            (std::set<std::string>{"libc.so.6", "libm.so.6"}));
}

// A second C++ runtime (through libboost_json) once took start-up from
// about 360 symbol relocations to 2,331.
TEST(PackagingLinkage, VxCommandStartsWithFewerThanFiveHundredSymbolRelocations) {
  SKIP_UNLESS_STATIC_CLIENT();
  vx_test::child_environment environment;
  environment.set["LD_DEBUG"] = "statistics";
  const auto run = vx_test::run_process(vx_test::build_dir() + "/vx_command", {"-h"}, environment);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  boost::smatch found;
  ASSERT_TRUE(boost::regex_search(run.err, found, boost::regex(R"(\bnumber of relocations: (\d+))"))) << run.err;
  EXPECT_LT(std::stoul(found[1].str()), 500u) << run.err;
}

TEST(PackagingLinkage, NoProgramLoadsTheSharedBoostJsonLibrary) {
  for (const char* program : {"vx_command", "vxm_peer", "vx_devices"}) {
    const std::string path = vx_test::build_dir() + "/" + program;
    if (!std::filesystem::exists(path)) continue;
    for (const std::string& library : libraries_loaded_by(path)) {
      EXPECT_EQ(library.find("boost_json"), std::string::npos) << program << " loads " << library;
    }
  }
}

}  // namespace
