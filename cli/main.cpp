// vx_command: one management request to the backup server, one JSON document.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "base/version.h"
#include "cli/command_line.h"
#include "cli/jsoncomposing.h"
#include "cli/password_source.h"
#include "cli/request_trace.h"
#include "cli/time_limit.h"
#include "diagnostics/message_log.h"
#include "replies/requeststoserver.h"
#include "values/message_text.h"

namespace {

using vx_values::text;
using vx_values::text_list;
using vx_values::tr;

// The Failure pair for a bound that is not a whole number of seconds.
VXGUI::ResultPair bad_setting(const char* variable, const vx_cli::seconds_setting& setting) {
  return {VXGUI::Failure, vx_values::args(tr("%1 must be a whole number of seconds, not: %2"),
                                          {vx_values::latin1(variable), vx_values::from_utf8(setting.text)})};
}

VXGUI::ResultPair make_request(const text_list& arguments, vx_cli::request_trace& trace) {
  const auto whole = vx_cli::read_seconds_setting(vx_cli::exchange_timeout_variable);
  if (!whole.bound) return bad_setting(vx_cli::exchange_timeout_variable, whole);
  const auto connect =
      vx_cli::read_seconds_setting(vx_cli::connect_timeout_variable, vx_channel::default_connect_bound);
  if (!connect.bound) return bad_setting(vx_cli::connect_timeout_variable, connect);
  const std::string request = vx_values::to_utf8(vx_cli::compose_request(arguments));
  const std::string host = vx_values::to_utf8(arguments.at(0));
  return VXGUI::requestOfString(request, host,
                                vx_channel::exchange_bounds{*whole.bound, *connect.bound}, [&] { trace.wait(); });
}

// Writes the document and its line end. When standard output fails, says so
// on standard error, since the caller sees no document; `request_sent` tells
// whether the server got the request all the same.
bool print_document(const std::string& document, bool request_sent) {
  errno = 0;
  const bool written = std::fwrite(document.data(), 1, document.size(), stdout) == document.size() &&
                       std::fputc('\n', stdout) != EOF;
  if (std::fflush(stdout) == 0 && written) return true;
  const int error = errno;
  std::fprintf(stderr, "vx_command: the result document could not be written to standard output%s%s%s\n",
               error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "",
               request_sent ? " (the request itself was sent)" : "");
  return false;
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
    case vx_cli::command_kind::request:
      break;
  }

  std::string password_warning;
  const auto failure = vx_cli::resolve_password_argument(arguments, &password_warning);
  if (!password_warning.empty()) std::fprintf(stderr, "%s\n", password_warning.c_str());
  if (failure) {
    print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, *failure}), false);
    return 1;
  }

  vx_cli::request_trace trace(vx_cli::masked_request(arguments));

  VXGUI::ResultPair result;
  try {
    result = make_request(arguments, trace);
  } catch (const std::exception& e) {
    result = {VXGUI::Failure, vx_values::from_utf8(e.what())};
  } catch (...) {
    result = {VXGUI::Failure, tr("Unexpected failure of the request")};
  }
  trace.wait();
  const bool failed = result.first == VXGUI::Failure;
  // Handing the pair over (rather than a copy) lets the document builder
  // release the payload as soon as it has converted it.
  const bool printed = print_document(VXGUI::composeJsonFromResultPair(std::move(result)), true);
  return finish((failed || !printed) ? 1 : 0);
}
