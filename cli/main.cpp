// vx_command: one management request to the backup server, one JSON
// document; or, with --batch, one of each per line of standard input.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

#include "base/version.h"
#include "cli/batch_mode.h"
#include "cli/command_line.h"
#include "cli/jsoncomposing.h"
#include "cli/password_source.h"
#include "cli/request_run.h"
#include "cli/request_trace.h"
#include "diagnostics/message_log.h"
#include "replies/requeststoserver.h"
#include "values/message_text.h"

namespace {

using vx_values::text;
using vx_values::text_list;
using vx_values::tr;

VXGUI::ResultPair make_request(const text_list& arguments, vx_cli::request_trace& trace) {
  auto bounds = vx_cli::exchange_bounds_from_environment();
  if (auto* failure = std::get_if<VXGUI::ResultPair>(&bounds)) return std::move(*failure);
  VXGUI::request_options options;
  options.bounds = std::get<vx_channel::exchange_bounds>(bounds);
  options.before_reply_trace = [&] { trace.wait(); };
  return vx_cli::run_request(arguments, options);
}

// Ends the process once the document is out. What the libraries free at
// exit (OpenSSL's tables, the static objects of Boost) the system takes
// back anyway, so a request does not wait for it; sanitizer builds run it, so
// that their leak check still sees the whole run.
int finish(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  std::_Exit(status);
#endif
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  text_list arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(vx_values::from_utf8(argv[i]));

  // The messages keep the form of the console's debug stream: texts as they
  // are, a blank between two of them.
  switch (vx_cli::classify(arguments)) {
    case vx_cli::command_kind::help:
      vx_diagnostics::info(vx_values::latin1(vx_cli::usage_text));
      return 0;
    case vx_cli::command_kind::version:
      std::printf("vx_command %s\n", velarion::version_current_string.c_str());
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case vx_cli::command_kind::unknown_option:
      vx_diagnostics::info(u"Unknown option: " + arguments.front());
      vx_diagnostics::info(u"Checkout: vx_command --help");
      return 1;
    case vx_cli::command_kind::wrong_count:
      vx_diagnostics::info(u"Wrong argument amount");
      vx_diagnostics::info(u"Checkout: vx_command --help");
      return 1;
    case vx_cli::command_kind::batch:
      return finish(vx_cli::run_batch(arguments));
    case vx_cli::command_kind::request:
      break;
  }

  std::string password_warning;
  const auto failure = vx_cli::resolve_password_argument(arguments, &password_warning);
  if (!password_warning.empty()) std::fprintf(stderr, "%s\n", password_warning.c_str());
  if (failure) {
    vx_cli::print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, *failure}), false);
    return 1;
  }

  vx_cli::request_trace trace(vx_cli::masked_request(arguments));

  VXGUI::ResultPair result = make_request(arguments, trace);
  trace.wait();
  const bool failed = result.first == VXGUI::Failure;
  // A payload's list is written from its bytes straight to standard output.
  const bool printed = vx_cli::print_document(result, true);
  return finish((failed || !printed) ? 1 : 0);
}
