#pragma once
// Helpers for the tests of file attributes, listings and archives.

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vx_test {

// The lines of `text` (a line feed ends each), sorted.
inline std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The variable that the command hidden in hostile_names() expands: the
// path of a file that exists only if a name ran as a command.
inline constexpr char kInjectionMarkerVariable[] = "VX_INJECTED";

// Points kInjectionMarkerVariable at `marker` for the rest of the test program.
inline void set_injection_marker(const std::filesystem::path& marker) {
  ::setenv(kInjectionMarkerVariable, marker.c_str(), 1);
}

// File names (no "/") that break a command line unless each is one quoted
// word, that run a command when a shell reads them, or that a tool would
// read as an option or as its own syntax.
inline std::vector<std::string> hostile_names() {
  return {"a b",
          "two  blanks",
          "it's",
          "x; touch $VX_INJECTED",
          "$(touch $VX_INJECTED)",
          "`touch $VX_INJECTED`",
          "semi;colon&amp|pipe",
          "star*?[x]",
          "back\\slash",
          "eq=ual",
          "-dash",
          "tab\there",
          "new\nline",
          "quote\"d",
          "ends with blank "};
}

// Whether `log` has a line of `level` ("Error", "Info", ...) from the
// function `function` (qualified name; how the compiler spells the
// parameters does not matter) whose text after the signature begins with
// `message` (": ..." as the code writes it).
inline bool logged_from(const std::string& log, const std::string& level, const std::string& function,
                        const std::string& message) {
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = std::min(log.find('\n', start), log.size());
    const std::string line = log.substr(start, end - start);
    start = end + 1;
    const std::size_t at = line.find(level + ": ");
    if (at == std::string::npos) continue;
    const std::size_t name = line.find(function + "(", at);
    if (name == std::string::npos) continue;
    const std::size_t close = line.find(")" + message, name);
    if (close != std::string::npos) return true;
  }
  return false;
}

inline void write_file(const std::filesystem::path& path, const std::string& content = "x") {
  std::ofstream(path, std::ios::binary) << content;
}

// The file system's immutable flag of `path`; false when it cannot be read.
inline bool is_immutable(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  return ok && (flags & FS_IMMUTABLE_FL) != 0;
}

// Whether this process may set the immutable flag on files in `directory`
// (it needs CAP_LINUX_IMMUTABLE and a file system that has the flag).
inline bool can_set_immutable(const std::filesystem::path& directory) {
  const std::filesystem::path probe = directory / ".immutable_probe";
  write_file(probe);
  const int fd = ::open(probe.c_str(), O_RDONLY);
  int flags = 0;
  bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    int set = flags | FS_IMMUTABLE_FL;
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &set) == 0;
    if (ok) ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0) ::close(fd);
  std::filesystem::remove(probe);
  return ok;
}

// Runs `body` in a child process that, when it runs as root, has dropped
// to `uid` (group too; 65534 is "nobody"), so permissions apply to it; the
// child's exit status is the result of `body`. `out` receives what the
// child wrote to the descriptor it was given.
inline int run_unprivileged(const std::function<int(int out_fd)>& body, std::string& out, uid_t uid = 65534) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) {
      ::_exit(125);
    }
    ::_exit(body(pipe_fds[1]));
  }
  ::close(pipe_fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vx_test
