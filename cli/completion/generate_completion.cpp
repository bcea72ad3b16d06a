// Writes the bash completion of vx_command: the template with the protocol
// messages of the reply dispatch table filled in, so that the two cannot
// drift apart.
//
//   vx_generate_completion TEMPLATE OUTPUT

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "replies/dispatch_order.h"

namespace {

const std::string placeholder = "@VX_COMMAND_MESSAGES@";

// A word of a bash array: single quotes, an inner quote as '\''.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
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
  if (argc != 3) {
    std::cerr << "Usage: vx_generate_completion TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  const std::size_t at = script.find(placeholder);
  if (!in || at == std::string::npos) {
    std::cerr << "vx_generate_completion: " << argv[1] << " is no completion template\n";
    return 1;
  }
  std::string words;
  for (const std::string& message : request_messages()) words += "  " + quoted(message) + "\n";
  if (!words.empty()) words.pop_back();
  script.replace(at, placeholder.size(), words);

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << script;
  out.close();
  if (!out) {
    std::cerr << "vx_generate_completion: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
