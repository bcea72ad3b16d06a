// vx_command: one management request to the backup server, one JSON
// document; or, with --batch, one of each per line of standard input.

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "base/version.h"
#include "cli/batch/batch_mode.h"
#include "cli/command_line.h"
#include "cli/document_output.h"
#include "cli/exit_status.h"
#include "cli/settings.h"
#include "cli/signal_handlers.h"
#include "cli/single_run.h"
#include "cli/standard_descriptors.h"
#include "diagnostics/message_log.h"

namespace {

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
  const auto found = vx_cli::hold_standard_descriptors();
  if (!found) {
    (void)vx_cli::write_all(STDERR_FILENO, "vx_command: a standard descriptor is closed and /dev/null cannot stand in for it\n");
    return 1;
  }
  vx_cli::ignore_broken_pipes();

  vx_values::text_list arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(vx_values::from_utf8(argv[i]));

  const vx_cli::settings chosen = vx_cli::read_settings();
  const vx_cli::status_set statuses = vx_cli::statuses_of(chosen);
  // The messages keep the form of the console's debug stream: texts as they
  // are, a blank between two of them.
  switch (vx_cli::classify(arguments)) {
    case vx_cli::command_kind::help:
      vx_diagnostics::standard_error().info(vx_values::latin1(vx_cli::usage_text));
      return 0;
    case vx_cli::command_kind::version:
      std::printf("vx_command %s\n", velarion::version_current_string.c_str());
      return vx_cli::exit_status(std::fflush(stdout) == 0 && !std::ferror(stdout) ? vx_cli::outcome_class::success
                                                                                  : vx_cli::outcome_class::output_failed,
                                 statuses);
    case vx_cli::command_kind::unknown_option:
      vx_diagnostics::standard_error().info(u"Unknown option: " + arguments.front());
      vx_diagnostics::standard_error().info(u"Checkout: vx_command --help");
      return vx_cli::exit_status(vx_cli::outcome_class::usage, statuses);
    case vx_cli::command_kind::wrong_count:
      vx_diagnostics::standard_error().info(u"Wrong argument amount");
      vx_diagnostics::standard_error().info(u"Checkout: vx_command --help");
      return vx_cli::exit_status(vx_cli::outcome_class::usage, statuses);
    case vx_cli::command_kind::batch:
      return finish(vx_cli::run_batch(arguments, chosen, *found));
    case vx_cli::command_kind::request:
      break;
  }
  return finish(vx_cli::run_single_request(arguments, chosen));
}
