// The traces of vx_command on standard error and the logging rules that
// switch them.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"
#include "tests/support/temp_root.h"

namespace vx_test {
namespace {

// No rules but the ones a case sets: the variables unset, the rule files
// looked for in an empty directory.
child_environment without_rules(const std::filesystem::path& config_home) {
  // Both XDG variables point into the per-test directory, and both rule variables are removed, so
  // a case's QT_LOGGING_RULES is the only rule source unless a test writes files there.
  child_environment environment;
  environment.set["XDG_CONFIG_HOME"] = config_home.string();
  environment.set["XDG_CONFIG_DIRS"] = (config_home / "system").string();
  environment.unset = {"QT_LOGGING_RULES", "QT_LOGGING_CONF"};
  return environment;
}

// True when part occurs anywhere in text. Used where standard error may hold more than the checked
// text, such as the full -h usage.
bool holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The first run removes QT_LOGGING_RULES so both traces appear. Each rule that turns off debug for
// the default category must then empty standard error while leaving standard output and the exit
// status unchanged.
TEST(IntegrationTraceRules, DebugRuleSilencesToServerAndFromServer) {
  running_peer peer(shared_keys(), single_reply_scenario("ok"));
  const std::vector<std::string> arguments{peer.host(), "LIST", "admin", "secret"};

  // The environment is given as {set, unset}, as in without_rules: nothing is set and
  // QT_LOGGING_RULES is removed. The rule files are not redirected in this test.
  const auto traced = run_vx_command(shared_keys().path(), arguments, {{}, {"QT_LOGGING_RULES"}});
  EXPECT_NE(traced.err.find("To server:"), std::string::npos) << traced.err;
  EXPECT_NE(traced.err.find("From server:"), std::string::npos) << traced.err;

  // The exact category name and the all-categories wildcard must both silence the two traces.
  for (const char* rules : {"default.debug=false", "*.debug=false"}) {
    const auto quiet = run_vx_command(shared_keys().path(), arguments, {{{"QT_LOGGING_RULES", rules}}, {}});
    EXPECT_EQ(quiet.err, "") << rules;
    // Rules switch only what goes to standard error, so the printed document must match the traced
    // run byte for byte.
    EXPECT_EQ(quiet.out, traced.out) << "the document is the same";
    EXPECT_EQ(quiet.exit_status, 0);
  }
}

TEST(IntegrationTraceRules, RulesReachEveryMessageTypeTheyName) {
  running_peer peer(shared_keys(), single_reply_scenario("ok"));
  const std::filesystem::path config_home = make_temp_directory("vx_rules_");
  struct rules_case {
    const char* rules;
    bool traces;  // the two debug traces of a request
    bool usage;   // the info message of -h
  };
  // A star at either end of a category still matches "default", and spaces around '=' are allowed.
  // "*=false" also drops info, so the usage goes. "default.info=false" drops only the usage. With
  // two rules in one string, the later one wins. "off" does not turn debug off. A qt.* pattern
  // does not reach "default".
  const rules_case cases[] = {
      {"default.debug=false", false, true},
      {"*.debug=false", false, true},
      {"def*.debug=false", false, true},
      {"*ault.debug = false", false, true},
      {"*=false", false, false},
      {"default.info=false", true, false},
      {"qt.*.debug=false", true, true},
      {"default.debug=false;default.debug=true", true, true},
      {"default.debug=off", true, true},
  };
  // A fresh environment per case, so a rule from an earlier case cannot carry over.
  for (const rules_case& c : cases) {
    child_environment environment = without_rules(config_home);
    environment.set["QT_LOGGING_RULES"] = c.rules;
    const auto request =
        run_vx_command(shared_keys().path(), {peer.host(), "LIST", "admin", "secret"}, environment);
    // The exact trace text: the command, then a username:PWD_SEPARATE: marker and six asterisks.
    // Neither the user name nor the password given on the command line appears.
    EXPECT_EQ(holds(request.err, "To server:  \"LISTusername:PWD_SEPARATE:******\"\n"), c.traces) << c.rules;
    EXPECT_EQ(holds(request.err, "From server:  \"ok\"\n"), c.traces) << c.rules;
    EXPECT_EQ(request.exit_status, 0) << c.rules;
    // -h runs with the same rules. Its usage text is info level, so only the cases that turn off
    // info hide it.
    const auto help = run_vx_command(shared_keys().path(), {"-h"}, environment);
    EXPECT_EQ(holds(help.err, "Usage: vx_command"), c.usage) << c.rules;
  }
  // Removed only after every case, because all the cases share this rule-file directory.
  std::filesystem::remove_all(config_home);
}

// One environment grows step by step. The user's qtlogging.ini stays in place throughout, so each
// later source must visibly override or fail to override it.
TEST(IntegrationTraceRules, RuleFilesCountAndTheVariableHasTheLastWord) {
  running_peer peer(shared_keys(), single_reply_scenario("ok"));
  const std::filesystem::path config_home = make_temp_directory("vx_rules_");
  const std::vector<std::string> arguments{peer.host(), "LIST", "admin", "secret"};
  // QtProject/qtlogging.ini below XDG_CONFIG_HOME is where the child finds the user's rule file.
  std::filesystem::create_directories(config_home / "QtProject");
  std::ofstream(config_home / "QtProject/qtlogging.ini") << "[Rules]\ndefault.debug=false\n";
  child_environment environment = without_rules(config_home);
  // The user's file alone is enough to silence both traces.
  EXPECT_EQ(run_vx_command(shared_keys().path(), arguments, environment).err, "") << "the user's qtlogging.ini";

  // Without a [Rules] header the line is not read as a rule, so the user's file still silences the
  // traces.
  std::ofstream(config_home / "plain.ini") << "default.debug=true\n";
  environment.set["QT_LOGGING_CONF"] = (config_home / "plain.ini").string();
  EXPECT_EQ(run_vx_command(shared_keys().path(), arguments, environment).err, "")
      << "a QT_LOGGING_CONF file without its [Rules] section";

  // With the header, the QT_LOGGING_CONF file overrides the user's file and the traces come back.
  std::ofstream(config_home / "conf.ini") << "[Rules]\ndefault.debug=true\n";
  environment.set["QT_LOGGING_CONF"] = (config_home / "conf.ini").string();
  EXPECT_TRUE(holds(run_vx_command(shared_keys().path(), arguments, environment).err, "To server:"))
      << "QT_LOGGING_CONF after the file";

  // The variable overrides both files, so the traces disappear again.
  environment.set["QT_LOGGING_RULES"] = "default.debug=false";
  EXPECT_EQ(run_vx_command(shared_keys().path(), arguments, environment).err, "") << "the variable last";
  std::filesystem::remove_all(config_home);
}

TEST(IntegrationTraceRules, TracesQuoteWhatATerminalWouldNotShowPlainly) {
  running_peer peer(shared_keys(), single_reply_scenario("ok \"\xc3\xa9\"\t\x7f"));
  const std::filesystem::path config_home = make_temp_directory("vx_rules_");
  const auto run = run_vx_command(
      shared_keys().path(),
      {peer.host(), "GET \"x\"\\ \xc3\xbc\x01\xe2\x80\xa8\xc2\xad\xff", "admin", "secret"}, without_rules(config_home));
  // Standard error is compared whole: exactly the two trace lines and nothing else.
  EXPECT_EQ(run.err,
            "To server:  \"GET \\\"x\\\"\\\\ \xc3\xbc\\u0001\xe2\x80\xa8\\u00AD\xef\xbf\xbd"
            "username:PWD_SEPARATE:******\"\n"
            "From server:  \"ok \\\"\xc3\xa9\\\"\\t\\u007F\"\n");
  std::filesystem::remove_all(config_home);
}

}  // namespace
}  // namespace vx_test
