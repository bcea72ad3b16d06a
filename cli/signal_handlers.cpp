/*
 * Swaps in a signal handler for a scope and restores what it replaced, and makes SIGPIPE ignored
 * for good.
 */
#include "cli/signal_handlers.h"

namespace vx_cli {

scoped_signal_handler::scoped_signal_handler(std::initializer_list<int> signals, void (*handler)(int), int flags) {
  struct sigaction installed {};
  installed.sa_handler = handler;
  installed.sa_flags = flags;
  sigemptyset(&installed.sa_mask);
  for (const int signal : signals) sigaddset(&installed.sa_mask, signal);
  for (const int signal : signals) {
    saved entry{signal, {}};
    // Only a signal whose disposition was read, was not SIG_IGN and was then replaced is saved, so
    // the destructor restores exactly those.
    if (::sigaction(signal, nullptr, &entry.previous) != 0 || entry.previous.sa_handler == SIG_IGN) continue;
    if (::sigaction(signal, &installed, nullptr) == 0) saved_.push_back(entry);
  }
}

scoped_signal_handler::~scoped_signal_handler() {
  for (const saved& entry : saved_) ::sigaction(entry.signal, &entry.previous, nullptr);
}

void ignore_broken_pipes() {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  ::sigaction(SIGPIPE, &ignored, nullptr);
}

}  // namespace vx_cli
