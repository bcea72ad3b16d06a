// The zsh and fish completion of vx_command, run by the shells themselves
// from an installation prefix laid out as the install rules lay it out: each
// argument position through each shell's completion machinery, and a user's
// Tab in each shell under tmux. A missing shell or tmux skips its tests with
// a message (bash scripts/setup.sh installs them).

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "replies/dispatch_order.h"
#include "tests/support/process.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vx_test::child_environment;
using vx_test::run_process;

// The program's full path on PATH, or empty.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const std::string candidate = directory + "/" + name;
    if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::set<std::string> table_messages() {
  std::set<std::string> messages;
  for (const auto& test : VXGUI::dispatch_order()) {
    if (test.kind == VXGUI::test_kind::contains_with_request) messages.insert(test.other);
  }
  return messages;
}

std::set<std::string> lines_of(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

// A fresh prefix holding the generated scripts where the install rules put
// them below a prefix other than /usr, with a home and configuration of
// its own so that no user's settings take part.
class CompletionShells : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = base_ / "prefix";
    fs::create_directories(prefix_ / VX_ZSH_SITE_COMPLETION_DIR);
    fs::create_directories(prefix_ / VX_FISH_COMPLETION_DIR);
    fs::create_directories(base_ / "home");
    fs::copy_file(VX_ZSH_COMPLETION_SCRIPT, prefix_ / VX_ZSH_SITE_COMPLETION_DIR / "_vx_command");
    fs::copy_file(VX_FISH_COMPLETION_SCRIPT, prefix_ / VX_FISH_COMPLETION_DIR / "vx_command.fish");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // "NAME=value" words for env -i: the shells see these variables alone.
  std::vector<std::string> clean_environment() const {
    return {"HOME=" + (base_ / "home").string(), "XDG_CONFIG_HOME=" + (base_ / "home/.config").string(),
            // fish finds vendor completions below each data directory.
            "XDG_DATA_DIRS=" + (prefix_ / "share").string(), "PATH=" + vx_test::build_dir() + ":/usr/bin:/bin",
            "TERM=xterm-256color", "LC_ALL=C.UTF-8"};
  }

  static std::string required(const char* program) {
    const std::string path = on_path(program);
    if (path.empty()) ADD_FAILURE() << "unreachable";
    return path;
  }

  fs::path base_ = vx_test::make_temp_directory("vx_completion_");
  fs::path prefix_;
};

#define SKIP_WITHOUT(program)                                                                  \
  if (on_path(program).empty()) {                                                             \
    GTEST_SKIP() << program << " is missing (bash scripts/setup.sh installs it)";             \
  }

// The candidates fish offers for a command line that ends at the cursor.
TEST_F(CompletionShells, FishOffersWhatEachPositionTakes) {
  SKIP_WITHOUT("fish");
  const std::set<std::string> messages = table_messages();
  ASSERT_FALSE(messages.empty());
  struct row {
    const char* label;
    std::string line;
    std::set<std::string> expected;
  };
  const row rows[] = {
      {"options first", "vx_command --", {"--batch", "--help", "--version"}},
      {"every message of the dispatch table", "vx_command host ", messages},
      {"a message after host:port", "vx_command 127.0.0.1:4000 GET\\ F", {"GET FILE LIST RECORD ID:"}},
      {"a message inside quotes after [IPv6]:port", "vx_command [::1]:4000 'GET E", {"GET ENTITIES DESC RECORD ID:"}},
      {"no user names", "vx_command h M ", {}},
      {"the password placeholder", "vx_command h M admin ", {"-"}},
      {"nothing for further arguments", "vx_command h M admin - ", {}},
      {"a batch's host is no message", "vx_command --batch zq9", {}},
      {"a batch's password placeholder", "vx_command --batch h admin ", {"-"}},
  };
  std::vector<std::string> arguments{"-i"};
  for (const std::string& variable : clean_environment()) arguments.push_back(variable);
  arguments.insert(arguments.end(), {required("fish"), "-c", "complete -C -- $argv[1]", ""});
  for (const row& r : rows) {
    arguments.back() = r.line;
    const auto run = run_process("/usr/bin/env", arguments, {}, 20s);
    ASSERT_EQ(run.exit_status, 0) << r.label << ": " << run.err;
    std::set<std::string> offered;
    for (const std::string& line : lines_of(run.out)) offered.insert(line.substr(0, line.find('\t')));
    EXPECT_EQ(offered, r.expected) << r.label;
  }
}

// The candidates zsh's completion function gives to compadd (zsh itself then
// picks those that fit what is typed), with compadd and _hosts stood in for.
TEST_F(CompletionShells, ZshOffersWhatEachPositionTakes) {
  SKIP_WITHOUT("zsh");
  const std::set<std::string> messages = table_messages();
  const std::string driver =
      "compadd() {\n"
      "  local -a out\n"
      "  while (( $# )); do\n"
      "    case $1 in\n"
      "      -a) out+=(\"${(@P)2}\"); shift 2 ;;\n"
      "      --) shift; out+=(\"$@\"); break ;;\n"
      "      *) out+=(\"$1\"); shift ;;\n"
      "    esac\n"
      "  done\n"
      "  print -rl -- \"${out[@]}\"\n"
      "}\n"
      "_hosts() { print -r -- '<hosts>' }\n"
      "fpath=(\"$1\" $fpath); shift\n"
      "autoload -Uz _vx_command\n"
      "words=(\"$@\"); CURRENT=$#\n"
      "_vx_command\n";
  struct row {
    const char* label;
    std::vector<std::string> words;
    std::set<std::string> expected;
  };
  const row rows[] = {
      {"options and hosts first", {"vx_command", ""}, {"-h", "--help", "--version", "--batch", "<hosts>"}},
      {"every message of the dispatch table", {"vx_command", "host", ""}, messages},
      {"no user names", {"vx_command", "h", "M", ""}, {}},
      {"the password placeholder", {"vx_command", "h", "M", "admin", ""}, {"-"}},
      {"nothing for further arguments", {"vx_command", "h", "M", "admin", "-", ""}, {}},
      {"a batch's host", {"vx_command", "--batch", ""}, {"<hosts>"}},
      {"no batch user names", {"vx_command", "--batch", "h", ""}, {}},
      {"a batch's password placeholder", {"vx_command", "--batch", "h", "admin", ""}, {"-"}},
  };
  for (const row& r : rows) {
    std::vector<std::string> arguments{"-i"};
    for (const std::string& variable : clean_environment()) arguments.push_back(variable);
    arguments.insert(arguments.end(), {required("zsh"), "-f", "-c", driver, "zsh",
                                       (prefix_ / VX_ZSH_SITE_COMPLETION_DIR).string()});
    arguments.insert(arguments.end(), r.words.begin(), r.words.end());
    const auto run = run_process("/usr/bin/env", arguments, {}, 20s);
    ASSERT_EQ(run.exit_status, 0) << r.label << ": " << run.err;
    EXPECT_EQ(run.err, "") << r.label;
    EXPECT_EQ(lines_of(run.out), r.expected) << r.label;
  }
}

// The directories the install rules use are where the shells of this
// system look: zsh's own and Debian's for packages, and fish's below
// XDG_DATA_DIRS (unset, that is /usr/share alone).
TEST_F(CompletionShells, InstalledWhereEachShellLooks) {
  SKIP_WITHOUT("zsh");
  SKIP_WITHOUT("fish");
  const auto fpath = run_process(required("zsh"), {"-f", "-c", "print -rl -- $fpath"});
  ASSERT_EQ(fpath.exit_status, 0) << fpath.err;
  EXPECT_EQ(lines_of(fpath.out).count(std::string("/usr/local/") + VX_ZSH_SITE_COMPLETION_DIR), 1u) << fpath.out;
  EXPECT_EQ(lines_of(fpath.out).count(std::string("/usr/") + VX_ZSH_VENDOR_COMPLETION_DIR), 1u) << fpath.out;
  struct row {
    const char* data_dirs;  // nullptr: unset
    std::string directory;
  };
  for (const row& r : {row{nullptr, std::string("/usr/") + VX_FISH_COMPLETION_DIR},
                       row{"/usr/local/share:/usr/share", std::string("/usr/local/") + VX_FISH_COMPLETION_DIR}}) {
    child_environment environment;
    environment.set["HOME"] = (base_ / "home").string();
    environment.set["XDG_CONFIG_HOME"] = (base_ / "home/.config").string();
    if (r.data_dirs != nullptr) environment.set["XDG_DATA_DIRS"] = r.data_dirs;
    else environment.unset.push_back("XDG_DATA_DIRS");
    const auto path = run_process(required("fish"), {"-c", "printf '%s\\n' $fish_complete_path"}, environment);
    ASSERT_EQ(path.exit_status, 0) << path.err;
    EXPECT_EQ(lines_of(path.out).count(r.directory), 1u) << path.out;
  }
}

// A shell in a tmux session of its own (its own server socket), as a user
// at a terminal meets it. Every wait is bounded.
class tmux_shell {
 public:
  tmux_shell(const fs::path& directory, const std::vector<std::string>& command)
      : tmux_(on_path("tmux")), socket_((directory / "tmux.socket").string()) {
    // Started in `directory`: a prompt in a checkout would run git.
    std::vector<std::string> arguments{"-S", socket_, "-f", "/dev/null", "new-session", "-d", "-c",
                                       directory.string(), "-x", "200", "-y", "50", "-s", "vx"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    started_ = tmux(arguments).exit_status == 0;
  }
  ~tmux_shell() { tmux({"-S", socket_, "kill-server"}); }
  tmux_shell(const tmux_shell&) = delete;
  tmux_shell& operator=(const tmux_shell&) = delete;

  bool started() const { return started_; }
  std::string screen() const { return tmux({"-S", socket_, "capture-pane", "-p", "-t", "vx"}).out; }
  // Literal text, as typed.
  void type(const std::string& text) const { tmux({"-S", socket_, "send-keys", "-t", "vx", "-l", text}); }
  // A key by tmux's name: Tab, Enter, C-u.
  void press(const std::string& key) const { tmux({"-S", socket_, "send-keys", "-t", "vx", key}); }
  // Waits until the screen holds `text`, at most 20 s.
  bool wait_for(const std::string& text) const {
    for (int attempt = 0; attempt < 400; ++attempt) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // Waits until the shell has drawn something (its prompt).
  bool wait_for_output() const {
    for (int attempt = 0; attempt < 400; ++attempt) {
      if (screen().find_first_not_of(" \n") != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  vx_test::process_result tmux(const std::vector<std::string>& arguments) const {
    return run_process(tmux_, arguments, {}, 20s);
  }

  std::string tmux_;
  std::string socket_;
  bool started_ = false;
};

// What a user sees at a terminal: the shell started in tmux, `setup` typed
// at its prompt (it ends by printing "ready"), then Tab after a message
// begun inside quotes (`quoted`: what the line then shows), after one with
// backslashes, and where the password goes.
void expect_tab_completion(const fs::path& directory, const std::vector<std::string>& command,
                           const std::string& setup, const std::string& quoted) {
  tmux_shell terminal(directory, command);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.wait_for_output()) << "no prompt";
  terminal.type(setup);
  terminal.press("Enter");
  ASSERT_TRUE(terminal.wait_for("\nready\n")) << terminal.screen();

  terminal.type("vx_command 127.0.0.1:4000 'GET E");
  terminal.press("Tab");
  EXPECT_TRUE(terminal.wait_for(quoted)) << terminal.screen();
  terminal.press("C-u");
  terminal.type("vx_command host GET\\ F");
  terminal.press("Tab");
  EXPECT_TRUE(terminal.wait_for("vx_command host GET\\ FILE\\ LIST\\ RECORD\\ ID:")) << terminal.screen();
  terminal.press("C-u");
  terminal.type("vx_command h M admin ");
  terminal.press("Tab");
  EXPECT_TRUE(terminal.wait_for("vx_command h M admin -")) << terminal.screen();
  terminal.press("C-u");
}

TEST_F(CompletionShells, TabCompletesInZshUnderTmux) {
  SKIP_WITHOUT("tmux");
  SKIP_WITHOUT("zsh");
  std::vector<std::string> command{"env", "-i"};
  for (const std::string& variable : clean_environment()) command.push_back(variable);
  command.insert(command.end(), {required("zsh"), "-f"});
  expect_tab_completion(base_, command,
                        "fpath=(" + (prefix_ / VX_ZSH_SITE_COMPLETION_DIR).string() +
                            " $fpath); autoload -Uz compinit; compinit -u -D; echo re''ady",
                        "vx_command 127.0.0.1:4000 'GET ENTITIES DESC RECORD ID:'");
}

TEST_F(CompletionShells, TabCompletesInFishUnderTmux) {
  SKIP_WITHOUT("tmux");
  SKIP_WITHOUT("fish");
  std::vector<std::string> command{"env", "-i"};
  for (const std::string& variable : clean_environment()) command.push_back(variable);
  command.push_back(required("fish"));
  // Suggestions drawn after the cursor would show text that no Tab made. fish
  // closes no quote after a completion that ends in ":", as after a "/".
  expect_tab_completion(base_, command, "set -g fish_autosuggestion_enabled 0; echo re''ady",
                        "vx_command 127.0.0.1:4000 'GET ENTITIES DESC RECORD ID:");
}

}  // namespace
