#include "cli/password_source.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "cli/signal_handlers.h"
#include "config/file_io.h"
#include "config/secret_file_mode.h"
#include "values/message_text.h"
#include "values/number_text.h"

namespace vx_cli {

namespace {

using vx_values::arg;
using vx_values::args;
using vx_values::text;
using vx_values::tr;

enum class line_status { line, end_of_input, too_long, nul_byte, read_error };

struct line_result {
  line_status status = line_status::line;
  std::string text;
  int error = 0;  // errno of a read_error
};

// One line without its line end ("\n", or "\r\n" from files written
// elsewhere). A last line without a line end counts; no byte at all is the
// end of input.
line_result read_line(int fd) {
  line_result result;
  bool any = false;
  while (true) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd readable{fd, POLLIN, 0};
        (void)::poll(&readable, 1, -1);
        continue;
      }
      result.status = line_status::read_error;
      result.error = errno;
      break;
    }
    if (n == 0) {
      if (!any) result.status = line_status::end_of_input;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (c == '\0') {
      result.status = line_status::nul_byte;
      break;
    }
    if (result.text.size() == password_max_bytes) {
      result.status = line_status::too_long;
      break;
    }
    result.text += c;
  }
  if (result.status != line_status::line) {
    wipe(result.text);
  } else if (!result.text.empty() && result.text.back() == '\r') {
    result.text.pop_back();
  }
  return result;
}

text error_text(int error) { return vx_values::from_utf8(std::strerror(error)); }

// The messages of one source; `source` names it inside them.
password_reading interpret(line_result line, const text& source, const text& ended) {
  password_reading reading;
  switch (line.status) {
    case line_status::line:
      reading.password = vx_values::from_utf8(line.text);
      wipe(line.text);
      break;
    case line_status::end_of_input:
      reading.failure = ended;
      break;
    case line_status::too_long:
      // Both values at once: a file name that holds "%2" stays as it is.
      reading.failure = args(tr("The password from %1 is longer than %2 bytes"),
                             {source, vx_values::decimal(static_cast<unsigned long long>(password_max_bytes))});
      break;
    case line_status::nul_byte:
      reading.failure = arg(tr("The password from %1 holds a NUL byte"), source);
      break;
    case line_status::read_error:
      reading.failure = args(tr("Cannot read the password from %1: %2"), {source, error_text(line.error)});
      break;
  }
  return reading;
}

// Restores the terminal when a signal ends the program while echo is off.
struct termios saved_terminal;
volatile sig_atomic_t terminal_fd = -1;

extern "C" void restore_terminal_and_die(int signal_number) {
  if (terminal_fd >= 0) (void)::tcsetattr(terminal_fd, TCSANOW, &saved_terminal);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

password_reading read_password_file(const std::string& path) {
  const text name = vx_values::from_utf8(path);
  const velarion::file_descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    password_reading reading;
    reading.failure = args(tr("Cannot read the password file %1: %2"), {name, error_text(errno)});
    return reading;
  }
  password_reading reading = interpret(read_line(file.get()), arg(tr("the password file %1"), name),
                                       arg(tr("The password file %1 is empty"), name));
  // Pipes and other special files carry no meaningful mode.
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)) {
    reading.warning = velarion::secret_file_mode_warning("password file", path, status.st_mode).value_or("");
  }
  return reading;
}

password_reading read_password_descriptor(int fd) {
  if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) {
    password_reading reading;
    reading.failure = arg(tr("The password descriptor %1 is not open"), fd);
    return reading;
  }
  return interpret(read_line(fd), arg(tr("descriptor %1"), fd),
                   arg(tr("The password descriptor %1 gave no password (end of input)"), fd));
}

namespace {

// One line from `fd`, prompted on `prompt_fd` with echo off when `fd` is a
// terminal; `source` and `ended` word the failures.
password_reading read_password_prompted(int fd, int prompt_fd, const text& source, const text& ended) {
  if (::tcgetattr(fd, &saved_terminal) != 0) return interpret(read_line(fd), source, ended);

  const scoped_signal_handler restoring({SIGINT, SIGQUIT, SIGHUP, SIGTERM}, restore_terminal_and_die);
  terminal_fd = fd;
  struct termios quiet = saved_terminal;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
  // Flushing drops what was typed before the prompt, as getpass does. The
  // call succeeds when any of the changes took, so the echo is checked.
  text refusal;
  struct termios now {};
  if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0 || ::tcgetattr(fd, &now) != 0) {
    refusal = error_text(errno);
  } else if ((now.c_lflag & ECHO) != 0) {
    refusal = tr("the terminal kept it on");
  }
  if (!refusal.empty()) {
    (void)::tcsetattr(fd, TCSAFLUSH, &saved_terminal);
    terminal_fd = -1;
    password_reading reading;
    reading.failure =
        args(tr("The echo of %1 could not be turned off, so no password is read there: %2"), {source, refusal});
    return reading;
  }
  static const char prompt[] = "Password: ";
  (void)!::write(prompt_fd, prompt, sizeof prompt - 1);

  line_result line = read_line(fd);

  (void)::tcsetattr(fd, TCSAFLUSH, &saved_terminal);
  terminal_fd = -1;
  // The line end the user typed was not echoed.
  (void)!::write(prompt_fd, "\n", 1);
  return interpret(std::move(line), source, ended);
}

// The file or the descriptor that the settings name; nothing when they name
// neither.
std::optional<password_reading> read_password_from_settings(const settings& chosen) {
  if (!chosen.password_file.empty()) return read_password_file(chosen.password_file);
  if (!chosen.password_descriptor_named) return std::nullopt;
  if (!chosen.password_descriptor.value) {
    password_reading reading;
    reading.failure = chosen.password_descriptor.failure;
    return reading;
  }
  return read_password_descriptor(*chosen.password_descriptor.value);
}

}  // namespace

password_reading read_password_standard_input(int fd, int prompt_fd) {
  return read_password_prompted(fd, prompt_fd, tr("standard input"),
                                tr("Standard input ended before a password line"));
}

password_reading read_password(const settings& chosen) {
  if (auto reading = read_password_from_settings(chosen)) return std::move(*reading);
  return read_password_standard_input();
}

password_reading read_password_without_standard_input(const settings& chosen) {
  if (chosen.password_file.empty() && chosen.password_descriptor.value == 0) {
    // The first request line would be taken for the password.
    password_reading reading;
    reading.failure = arg(tr("%1 names descriptor 0, standard input, which carries the requests of a batch: "
                             "name another descriptor or a password file"),
                          vx_values::latin1(password_fd_variable));
    return reading;
  }
  if (auto reading = read_password_from_settings(chosen)) return std::move(*reading);
  const velarion::file_descriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (terminal.get() < 0) {
    password_reading reading;
    reading.failure = args(tr("No terminal to ask for the password (standard input carries the requests): "
                              "name its source in %1 or %2"),
                           {vx_values::latin1(password_file_variable), vx_values::latin1(password_fd_variable)});
    return reading;
  }
  return read_password_prompted(terminal.get(), terminal.get(), tr("the terminal"),
                                tr("The terminal ended before a password line"));
}

std::optional<text> resolve_password(request_fields& fields, const settings& chosen, std::string* warning) {
  if (fields.password != vx_values::latin1(password_placeholder)) return std::nullopt;
  password_reading reading = read_password(chosen);
  if (warning != nullptr) *warning = reading.warning;
  if (!reading.password) return reading.failure;
  wipe(fields.password);
  fields.password = std::move(*reading.password);
  wipe(*reading.password);
  return std::nullopt;
}

}  // namespace vx_cli
