/*
 * Sends signals to processes and stops them, in two families: the velarion_common functions log to
 * a task log, and the vx_utils_common ones write to the standard streams. Each first screens the
 * pid, handling 0 and negatives specially, and probes with kill(pid, 0) before signalling. The
 * terminate routines take the pause between probes as a parameter; the public versions pass a
 * one-second sleep. get_server_pid_from_lockfile builds a lock file path from the version and an
 * IPC key of the install root. It reads a pid from that file only when it is a regular file owned
 * by root or the caller.
 */
#include "common/process/process_control.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "base/version.h"
#include "common/process/command_execution.h"
#include "config/file_io.h"
#include "config/install_root.h"
#include "config/quoting.h"

namespace {

// With three probes and a one-second pause, the logging terminate probes at about 0, 1 and 2
// seconds after SIGTERM, then pauses once more before reporting a timeout.
constexpr std::chrono::seconds kProbePause{1};
constexpr int kProbes = 3;

// The generic category's text for an errno value.
std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string signal_name(int signal) {
  const char* name = ::strsignal(signal);
  // When strsignal gives no text, the number itself is printed.
  return name != nullptr ? name : std::to_string(signal);
}

// The pid is unused; the parameter matches the pause signature, which is called with the pid.
void sleep_between_probes(pid_t) { std::this_thread::sleep_for(kProbePause); }

// kill(pid, 0): true when the process exists (zombies included); errno is
// left as kill set it otherwise.
bool probe(pid_t pid) { return ::kill(pid, 0) == 0; }

// The pid of one line of "ps" output, or 0 when the line is not one.
pid_t pid_of_line(const std::string& line) {
  // Blanks, tabs and carriage returns around the pid are trimmed, so a padded column such as "
  // 1234" gives 1234.
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return 0;
  const auto last = line.find_last_not_of(" \t\r");
  const std::string digits = line.substr(first, last - first + 1);
  // At most 9 digits keeps the value below 10^9, which fits both stol and pid_t; a sign or any
  // other character gives 0.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

// A lock file that is not trusted counts as a missing one; the Warning
// says why, so that an operator finds the planted file.
void refuse_lockfile(const char* path, const std::string& reason) {
  VxLogWrapper(VxLogLvl::Warning) << "get_server_pid_from_lockfile" << ": ignored the lockfile "
                                  << velarion::as_quoted(path) << ": " << reason << "." << std::endl;
}

}  // namespace

namespace velarion_common {

bool send_signal(task_id_t task_id, pid_t pid, int signal) {
  // kill with pid 0 would signal the caller's whole process group, so 0 is treated as nothing to
  // do and reported as success.
  if (pid == 0) return true;
  // Negative pids address process groups (-1 means every process the caller may signal), so they
  // are refused.
  if (pid < 0) {
    task_log(VxLogLvl::Error, task_id) << "Refused to send a signal to the invalid process id: " << pid << std::endl;
    return false;
  }
  // A missing process, or one the caller may not signal, gives false without a log line.
  if (!probe(pid)) return false;
  if (::kill(pid, signal) == 0) {
    task_log(VxLogLvl::Info, task_id) << "Sent signal " << signal_name(signal) << " to the process: " << pid
                                      << std::endl;
    return true;
  }
  task_log(VxLogLvl::Error, task_id) << "No permissions to send signal the process: " << pid << std::endl;
  return false;
}

namespace detail {

bool synchronous_terminate_using(const task_id_t& task_id, const pid_t& pid, probe_pause pause) {
  // Unlike send_signal, pid 0 is a failure here.
  if (pid == 0) return false;
  if (pid < 0) {
    task_log(VxLogLvl::Error, task_id) << "Refused to terminate the invalid process id: " << pid << std::endl;
    return false;
  }
  if (!probe(pid)) {
    task_log(VxLogLvl::Warning, task_id) << "Process with pid:" << pid << " does not exist" << std::endl;
    return false;
  }
  if (::kill(pid, SIGTERM) != 0) {
    task_log(VxLogLvl::Error, task_id) << "Error send signal:" << signal_name(SIGTERM)
                                       << " to process with pid:" << pid << std::endl;
    return false;
  }
  // Attempt 0 probes at once; each later attempt pauses first. A probe that still succeeds moves
  // on to the next attempt.
  for (int attempt = 0; attempt < kProbes; ++attempt) {
    if (attempt > 0) pause(pid);
    // Zombies still answer kill(pid, 0), so an unreaped child of this process counts as running
    // until the timeout.
    if (probe(pid)) continue;
    const int error = errno;
    // ESRCH means the process is gone; any other errno, such as EPERM, is reported as an error,
    // not as an exit.
    if (error == ESRCH) {
      task_log(VxLogLvl::Info, task_id) << "Process with pid:" << pid << " exited" << std::endl;
      return true;
    }
    task_log(VxLogLvl::Error, task_id) << "Error calling kill for process with pid:" << pid << ", :"
                                       << error_text(error) << std::endl;
    return false;
  }
  pause(pid);
  // No SIGKILL follows the timeout; the process is left as it is.
  task_log(VxLogLvl::Error, task_id) << "common terminating process pid:" << pid << ", timeout" << std::endl;
  return false;
}

}  // namespace detail

bool synchronous_terminate(const task_id_t& task_id, const pid_t& pid) {
  return detail::synchronous_terminate_using(task_id, pid, &sleep_between_probes);
}

pid_t get_server_pid_from_lockfile() {
  // Gives a path like /tmp/Velarion-server-<major>-<minor>-<key>.
  static const char kFormat[] = "/tmp/Velarion-server-%d-%d-%d";
  constexpr int kBufferSize = 255;
  const std::string root = velarion::install_root();
  // ftok returns -1 when the install root cannot be examined, and that -1 then becomes part of the
  // name.
  const key_t key = ::ftok(root.c_str(), 0);

  char path[kBufferSize];
  const int needed = std::snprintf(path, sizeof path, kFormat, static_cast<int>(velarion::version_current.major()),
                                   static_cast<int>(velarion::version_current.minor()), static_cast<int>(key));
  if (needed < 0) {
    const int error = errno;
    VxLogWrapper(VxLogLvl::Error) << "get_server_pid_from_lockfile" << ": " << "server lock file path creation with"
                                  << " format " << velarion::as_quoted_single(kFormat) << ", version "
                                  << velarion::version_current_string << ", key "
                                  << velarion::as_quoted_single(std::to_string(key)) << ", buffer size "
                                  << velarion::as_quoted_single(std::to_string(kBufferSize)) << " failed" << " ("
                                  << error_text(error) << ")." << std::endl;
    return -1;
  }
  // An over-long path has been cut short by snprintf and only draws a Warning; the shortened name
  // is still opened.
  if (needed >= kBufferSize) {
    VxLogWrapper(VxLogLvl::Warning) << "get_server_pid_from_lockfile" << ": " << "server lock file path buffer overflow"
                                    << " (" << kBufferSize << " < " << needed + 1 << ")." << std::endl;
  }

  // Without O_NONBLOCK a FIFO planted at the name blocks the open until
  // someone writes to it; without O_NOFOLLOW a link leads anywhere.
  const velarion::file_descriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  // O_NOFOLLOW makes a symbolic link at the name fail with ELOOP. Other open errors, a missing
  // file included, return -1 without a log line.
  if (file.get() < 0) {
    if (errno == ELOOP) refuse_lockfile(path, "it is a symbolic link");
    return -1;
  }
  struct stat status {};
  // fstat on the open descriptor, not stat on the path, so the checks apply to the very file that
  // is read.
  if (::fstat(file.get(), &status) != 0) {
    const int error = errno;
    VxLogWrapper(VxLogLvl::Error) << __PRETTY_FUNCTION__ << ": can't read pid from lockfile "
                                  << velarion::as_quoted(path) << ". Error: " << error_text(error) << std::endl;
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    refuse_lockfile(path, "it is not a regular file");
    return -1;
  }
  // The owner must be root or the effective user; a file owned by any other uid is refused.
  if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
    refuse_lockfile(path, "it belongs to user " + std::to_string(status.st_uid) +
                              ", neither root nor the calling user");
    return -1;
  }
  char text[11] = {};  // up to 10 bytes and a terminator
  ssize_t length;
  do {
    // A single read, retried only on EINTR, so a longer file is cut: "12345678901" is read as
    // "1234567890".
    length = ::read(file.get(), text, 10);
  } while (length < 0 && errno == EINTR);
  if (length <= 0) {
    const int error = errno;
    VxLogWrapper log(VxLogLvl::Error);
    log << __PRETTY_FUNCTION__ << ": can't read pid from lockfile " << velarion::as_quoted(path);
    if (length == 0)
      log << ". Lockfile is empty." << std::endl;
    else
      log << ". Error: " << error_text(error) << std::endl;
    return -1;
  }
  // atoi's reading (leading blanks, a sign, digits), without its overflow.
  const long number = std::strtol(text, nullptr, 10);
  // strtol gives 0 for text with no digits, and that 0 is returned as the pid. Values outside
  // pid_t, such as 9999999999 where long is 64 bits, give -1.
  if (number > std::numeric_limits<pid_t>::max() || number < std::numeric_limits<pid_t>::min()) return -1;
  return static_cast<pid_t>(number);
}

}  // namespace velarion_common

namespace vx_utils_common {

bool send_signal(pid_t pid, int signal) {
  // pid 0 counts as success and negatives are refused, as in the logging send_signal.
  if (pid == 0) return true;
  if (pid < 0) {
    std::cerr << "Refused to send a signal to the invalid process id: " << pid << std::endl;
    return false;
  }
  if (!probe(pid)) return false;
  if (::kill(pid, signal) == 0) {
    std::cout << "sent signal " << signal << " to the process: " << pid << std::endl;
    return true;
  }
  std::cout << "No permissions to send signal " << signal << " the process: " << pid << std::endl;
  return false;
}

namespace detail {

bool synchronous_terminate_using(pid_t pid, velarion_common::detail::probe_pause pause) {
  if (pid == 0) return false;
  if (pid < 0) {
    std::cerr << "Refused to terminate the invalid process id: " << pid << std::endl;
    return false;
  }
  if (!probe(pid)) {
    std::cerr << "Process with pid:" << pid << " does not exist" << std::endl;
    return false;
  }
  if (::kill(pid, SIGTERM) != 0) {
    std::cerr << " Error send signal:" << signal_name(SIGTERM) << " to process with pid:" << pid << std::endl;
    return false;
  }
  // A single probe right after SIGTERM; a process still present then gets SIGKILL after one pause.
  if (!probe(pid)) {
    const int error = errno;
    if (error == ESRCH) {
      std::cerr << "Process with pid:" << pid << " exited" << std::endl;
      return true;
    }
    std::cerr << "Error calling kill for process with pid:" << pid << ", :" << error_text(error) << std::endl;
    return false;
  }
  pause(pid);
  // A successful SIGKILL send counts as terminated, without waiting for the process to exit.
  if (::kill(pid, SIGKILL) == 0) return true;
  const int error = errno;
  // Gone during the pause: SIGTERM did its work.
  if (error == ESRCH) {
    std::cerr << "Process with pid:" << pid << " exited" << std::endl;
    return true;
  }
  std::cerr << "Error calling kill SIGKILL for process with pid:" << pid << ", :" << error_text(error) << std::endl;
  return false;
}

void kill_childs_using(pid_t pid, velarion_common::detail::probe_pause pause) {
  try {
    // ps lists the parent 0's children (init and the kernel threads) too:
    // never walk the whole system.
    if (pid <= 0) {
      std::cerr << "vx_utils_common::kill_childs: error: invalid process id " << pid << std::endl;
      return;
    }
    std::string output;
    // When ps succeeds, each listed child is walked depth first and this pid itself is not
    // signalled.
    if (execute_command("ps -eo pid -h --ppid=" + std::to_string(pid), output) == 0) {
      std::istringstream lines(output);
      std::string line;
      while (std::getline(lines, line)) {
        const pid_t child = pid_of_line(line);
        // Each child's own children are handled before the next child, so recursion depth follows
        // the depth of the process tree.
        if (child > 0) kill_childs_using(child, pause);
      }
      return;
    }
    // Reached only when ps reports failure for this pid; the pid then gets SIGTERM and, if still
    // present, SIGKILL.
    if (synchronous_terminate_using(pid, pause))
      std::cout << "PID was terminated: " << pid << std::endl;
    else
      std::cout << "Error terminate PID: " << pid << std::endl;
  } catch (const std::exception& e) {
    // Exceptions from ps or parsing are printed and swallowed, so a partial walk ends quietly.
    std::cerr << "vx_utils_common::kill_childs: error: " << e.what() << std::endl;
  }
}

}  // namespace detail

// The public version waits one second before SIGKILL.
bool synchronous_terminate(pid_t pid) { return detail::synchronous_terminate_using(pid, &sleep_between_probes); }

void kill_childs(pid_t pid) { detail::kill_childs_using(pid, &sleep_between_probes); }

}  // namespace vx_utils_common
