// The manual pages: clean for man's own checks, no wider than a terminal of
// 80 columns, and naming every option and environment variable that the
// programs know.

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "channel/server_name.h"
#include "cli/settings.h"
#include "tests/support/process.h"

namespace {

const std::string man_dir = VX_MAN_DIR;

std::vector<std::string> pages() {
  std::vector<std::string> names{"vx_command.1", "vxm_peer.1", "vx_dev_pki.1"};
#ifdef VX_HAS_DEVICES
  names.push_back("vx_devices.1");
#endif
  return names;
}

// The page source as a reader sees the words: "\-" as "-", no font changes.
std::string page_words(const std::string& page) {
  std::ifstream in(man_dir + "/" + page, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string words = boost::regex_replace(text.str(), boost::regex(R"(\\f[BIPR])"), "");
  return boost::regex_replace(words, boost::regex(R"(\\-)"), "-");
}

// The long options ("--name") and "-h" that a usage text names.
std::set<std::string> options_in(const std::string& usage) {
  std::set<std::string> options;
  const boost::regex option(R"((?<![\w-])(--[a-z][a-z-]*|-h)\b)");
  for (boost::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) {
    options.insert((*it)[1].str());
  }
  return options;
}

TEST(ManPages, ManFindsNothingToWarnAbout) {
  for (const std::string& page : pages()) {
    vx_test::child_environment environment;
    environment.set = {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}};
    const auto run = vx_test::run_process("/usr/bin/man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8",
                                                           man_dir + "/" + page},
                                          environment);
    EXPECT_EQ(run.exit_status, 0) << page << ": " << run.err;
    EXPECT_EQ(run.err, "") << page;
    // The terminal form emboldens by overstriking: "D\bD".
    const std::string plain = boost::regex_replace(run.out, boost::regex(".\b"), "");
    EXPECT_NE(plain.find("DESCRIPTION"), std::string::npos) << page;
    // Examples are not filled: a long command line must be broken by hand.
    std::istringstream lines(plain);
    for (std::string line; std::getline(lines, line);) {
      std::size_t columns = 0;
      for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << page << ": " << line;
    }
  }
}

TEST(ManPages, EveryOptionOfTheUsageIsDescribed) {
  struct program {
    const char* name;
    const char* page;
  };
  std::vector<program> programs{{"vxm_peer", "vxm_peer.1"}};
#ifdef VX_HAS_DEVICES
  programs.push_back({"vx_devices", "vx_devices.1"});
#endif
  for (const program& p : programs) {
    const auto help = vx_test::run_process(vx_test::build_dir() + "/" + p.name, {"--help"});
    ASSERT_EQ(help.exit_status, 0) << p.name;
    const std::set<std::string> options = options_in(help.out);
    EXPECT_GE(options.size(), 3u) << help.out;
    const std::string words = page_words(p.page);
    for (const std::string& option : options) {
      EXPECT_NE(words.find(option), std::string::npos) << p.page << " lacks " << option;
    }
  }
}

TEST(ManPages, VxCommandNamesItsEnvironment) {
  const std::string words = page_words("vx_command.1");
  for (const char* variable : {vx_cli::password_file_variable, vx_cli::password_fd_variable,
                               vx_cli::exchange_timeout_variable, vx_cli::connect_timeout_variable,
                               vx_cli::jobs_variable, vx_channel::server_name_variable,
                               vx_cli::exit_status_variable, "VELARION_ROOT",
                               "QT_LOGGING_RULES"}) {
    EXPECT_NE(words.find(variable), std::string::npos) << variable;
  }
  EXPECT_NE(words.find("default.debug=false"), std::string::npos);
}

// The detailed statuses are an interface: the manual's EXIT STATUS section
// gives each number that the program exits with.
TEST(ManPages, VxCommandExitStatusGivesEveryDetailedNumber) {
  std::ifstream in(man_dir + "/vx_command.1", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  const std::size_t start = page.find(".SH EXIT STATUS\n");
  ASSERT_NE(start, std::string::npos);
  const std::string section = page.substr(start, page.find(".SH ", start + 1) - start);
  using vx_cli::outcome_class;
  for (const outcome_class what : {outcome_class::success, outcome_class::server_refused, outcome_class::usage,
                                   outcome_class::output_failed, outcome_class::not_reached,
                                   outcome_class::channel_refused, outcome_class::outcome_unknown}) {
    const int status = vx_cli::exit_status(what, vx_cli::status_set::detailed);
    EXPECT_NE(section.find(".TP\n.B " + std::to_string(status) + "\n"), std::string::npos) << status;
  }
}

}  // namespace
