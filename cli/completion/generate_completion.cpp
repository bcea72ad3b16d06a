// Writes a completion script of vx_command: a shell's template with the
// protocol messages of the reply dispatch table filled in, so that the
// scripts of every shell and the table cannot drift apart.
//
//   vx_generate_completion bash|zsh|fish TEMPLATE OUTPUT
//
// The messages replace the line "@VX_COMMAND_MESSAGES@", one quoted word per
// line: for bash and zsh the words of an array, for fish the arguments of a
// command continued over the lines.

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "replies/dispatch_order.h"

namespace {

const std::string placeholder = "@VX_COMMAND_MESSAGES@";

// bash and zsh: single quotes, an inner quote as '\''.
std::string posix_quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// fish: single quotes, in which a backslash and a quote are escaped.
std::string fish_quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') result += '\\';
    result += c;
  }
  return result + "'";
}

// The request texts the table tests: the messages it knows by name.
std::set<std::string> request_messages() {
  std::set<std::string> messages;
  for (const VXGUI::dispatch_test& test : VXGUI::dispatch_order()) {
    if (test.kind == VXGUI::test_kind::contains_with_request) messages.insert(test.other);
  }
  return messages;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string shell = argc == 4 ? argv[1] : "";
  if (shell != "bash" && shell != "zsh" && shell != "fish") {
    std::cerr << "Usage: vx_generate_completion bash|zsh|fish TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  const std::size_t at = script.find(placeholder);
  if (!in || at == std::string::npos) {
    std::cerr << "vx_generate_completion: " << argv[2] << " is no completion template\n";
    return 1;
  }
  const bool fish = shell == "fish";
  std::string words;
  for (const std::string& message : request_messages()) {
    if (!words.empty()) words += fish ? " \\\n" : "\n";
    words += "  " + (fish ? fish_quoted(message) : posix_quoted(message));
  }
  script.replace(at, placeholder.size(), words);

  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << script;
  out.close();
  if (!out) {
    std::cerr << "vx_generate_completion: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
