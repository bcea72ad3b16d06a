/*
 * Tests signal sending, synchronous termination, stopping a process tree, and reading the server's
 * pid from its lock file. Real forked processes serve as targets. child_process waits in pause()
 * with a reaper thread so an ended child leaves no zombie. process_tree builds root -> {a -> {a1},
 * b}. The *_using variants take the pause function as an argument, so count_pause and
 * await_exit_pause can count pauses and wait only as long as the target takes to go.
 * ServerLockFile checks the path the reader uses and removes it after each test.
 */
#include "common/process/process_control.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/logged_root.h"

namespace {

// A forked child that waits for signals, and a thread that reaps it the
// moment it ends: without that wait it would stay a zombie, which still
// answers kill(pid, 0).
class child_process {
 public:
  // With ignore_sigterm the child survives SIGTERM, so it ends only through some other signal.
  explicit child_process(bool ignore_sigterm) {
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (ignore_sigterm) ::signal(SIGTERM, SIG_IGN);
      // The byte is written only after the disposition is set, so the parent's read below waits
      // for it.
      if (::write(ready[1], "r", 1) != 1) ::_exit(1);
      // pause() returns after each caught signal, so the loop keeps the child waiting until a
      // signal ends it.
      for (;;) ::pause();
    }
    // Signals sent before the child has set its disposition would hit
    // the default one.
    char byte;
    if (::read(ready[0], &byte, 1) != 1) std::abort();
    ::close(ready[0]);
    ::close(ready[1]);
    // The reaper blocks in waitpid, retrying on EINTR. It stores status_ before setting reaped_,
    // and a join makes both visible to the reading thread.
    reaper_ = std::thread([this] {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = status;
      reaped_ = true;
    });
  }
  ~child_process() {
    // A child not yet reaped is killed so that the reaper's waitpid returns and the join cannot
    // hang.
    if (!reaped_) ::kill(pid_, SIGKILL);
    if (reaper_.joinable()) reaper_.join();
  }
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  pid_t pid() const { return pid_; }
  // The signal that ended the child (waits until it is reaped).
  int end_signal() {
    // The join is what makes status_ readable here. With the child still running, this waits until
    // a signal ends it.
    if (reaper_.joinable()) reaper_.join();
    // 0 means the child exited normally rather than by a signal.
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }

 private:
  pid_t pid_;
  std::thread reaper_;
  int status_ = 0;
  // Atomic because the destructor reads it while the reaper thread may still be setting it.
  std::atomic<bool> reaped_{false};
};

// A pid that is certainly not in use: a child that was reaped.
pid_t vanished_pid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// ESRCH separates a process that does not exist from one that exists but refuses the signal.
bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Pauses between probes in place of the second of sleep: each is counted;
// the second kind also lasts until the process has gone (its parent reaped
// it), as a second of real time would for a process that obeys SIGTERM.
// Bounded, so that a fault cannot hang the test.
int pauses = 0;
void count_pause(pid_t) { ++pauses; }
void await_exit_pause(pid_t pid) {
  ++pauses;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!gone(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class ProcessControl : public ::testing::Test {
 protected:
  void SetUp() override { pauses = 0; }
  // Reads the log file that messages for task id go to.
  std::string task_log(velarion_common::task_id_t id) const { return root_.read(root_.task_log_path(id)); }
  vx_test::logged_root root_;
};

TEST_F(ProcessControl, SendSignal) {
  child_process child(true);
  // pid 0 counts as success with nothing sent.
  EXPECT_TRUE(velarion_common::send_signal(5, 0, SIGTERM)) << "pid 0: nothing is sent";
  // This child ignores SIGTERM, so the signal is delivered and logged but leaves it running.
  EXPECT_TRUE(velarion_common::send_signal(5, child.pid(), SIGTERM));
  // The log names the signal by its description, "Terminated" for SIGTERM.
  EXPECT_NE(task_log(5).find("Info: Sent signal Terminated to the process: " + std::to_string(child.pid())),
            std::string::npos)
      << task_log(5);
  // A reaped child's pid has no process, so the send fails.
  EXPECT_FALSE(velarion_common::send_signal(5, vanished_pid(), SIGTERM));

  // The vx_utils_common variant reports on stdout. Only the one signal actually sent is reported,
  // nothing for pid 0 or the vanished pid.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(vx_utils_common::send_signal(child.pid(), SIGCONT));
  EXPECT_TRUE(vx_utils_common::send_signal(0, SIGKILL));
  EXPECT_FALSE(vx_utils_common::send_signal(vanished_pid(), SIGTERM));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "sent signal " + std::to_string(SIGCONT) + " to the process: " + std::to_string(child.pid()) + "\n");
}

// -1 is get_server_pid_from_lockfile's failure value; kill(-1, ...) would
// signal every process the caller may signal.
TEST_F(ProcessControl, NegativeProcessIdsAreRefused) {
  // Every refusal is reported on stderr. velarion_common's terminate also writes it to the task
  // log.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(velarion_common::send_signal(6, -1, 0));
  EXPECT_FALSE(velarion_common::synchronous_terminate(6, -1));
  EXPECT_FALSE(vx_utils_common::send_signal(-1, 0));
  EXPECT_FALSE(vx_utils_common::synchronous_terminate(-1));
  testing::internal::CaptureStdout();
  // kill_childs refuses 0 as well as -1 and prints nothing to stdout.
  vx_utils_common::kill_childs(-1);
  vx_utils_common::kill_childs(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("invalid process id -1"), std::string::npos) << err;
  EXPECT_NE(err.find("invalid process id 0"), std::string::npos) << err;
  EXPECT_NE(task_log(6).find("Error: Refused to terminate the invalid process id: -1"), std::string::npos);
}

TEST_F(ProcessControl, TerminateWaitsForTheProcessToGo) {
  using velarion_common::detail::synchronous_terminate_using;
  child_process child(false);
  // await_exit_pause returns only once the child is gone, so the next probe finds it gone and
  // terminate succeeds.
  EXPECT_TRUE(synchronous_terminate_using(8, child.pid(), &await_exit_pause));
  EXPECT_EQ(child.end_signal(), SIGTERM);
  EXPECT_LE(pauses, 1) << "the probe after the first pause finds it gone";
  EXPECT_NE(task_log(8).find("Info: Process with pid:" + std::to_string(child.pid()) + " exited"), std::string::npos)
      << task_log(8);

  const pid_t vanished = vanished_pid();
  // A pid with no process logs a warning and fails.
  EXPECT_FALSE(synchronous_terminate_using(8, vanished, &count_pause));
  EXPECT_NE(task_log(8).find("Warning: Process with pid:" + std::to_string(vanished) + " does not exist"),
            std::string::npos);
  // pid 0 also fails, unlike in send_signal, where it counts as success.
  EXPECT_FALSE(synchronous_terminate_using(8, 0, &count_pause));
}

TEST_F(ProcessControl, TerminateGivesUpOnAProcessIgnoringSigterm) {
  child_process child(true);
  // count_pause returns at once, so the SIGTERM-ignoring child is present at every probe and the
  // call gives up.
  EXPECT_FALSE(velarion_common::detail::synchronous_terminate_using(9, child.pid(), &count_pause));
  EXPECT_EQ(pauses, 3) << "three probes a pause apart, then one more pause";
  EXPECT_EQ(::kill(child.pid(), 0), 0) << "no stronger signal is sent";
  EXPECT_NE(task_log(9).find("Error: common terminating process pid:" + std::to_string(child.pid()) + ", timeout"),
            std::string::npos)
      << task_log(9);
}

TEST_F(ProcessControl, ConsoleTerminateEscalatesToSigkill) {
  using vx_utils_common::detail::synchronous_terminate_using;
  child_process child(true);
  testing::internal::CaptureStderr();
  // The console variant pauses once after SIGTERM and then sends SIGKILL, which ends even a child
  // that ignores SIGTERM.
  EXPECT_TRUE(synchronous_terminate_using(child.pid(), &count_pause));
  EXPECT_EQ(pauses, 1) << "one pause before SIGKILL";
  EXPECT_EQ(child.end_signal(), SIGKILL);
  // The vanished pid and pid 0 fail before any pause, so the count stays at 1.
  EXPECT_FALSE(synchronous_terminate_using(vanished_pid(), &count_pause));
  EXPECT_FALSE(synchronous_terminate_using(0, &count_pause));
  EXPECT_EQ(pauses, 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(" does not exist\n"), std::string::npos);
}

// A process that ended on SIGTERM during the pause used to make the
// SIGKILL fail and the call report failure.
TEST_F(ProcessControl, ConsoleTerminateOfAProcessThatObeys) {
  child_process child(false);
  testing::internal::CaptureStderr();
  // The child ends on SIGTERM during the pause. The SIGKILL that follows finds no process, which
  // must still count as success and log no error.
  EXPECT_TRUE(vx_utils_common::detail::synchronous_terminate_using(child.pid(), &await_exit_pause));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(child.end_signal(), SIGTERM);
  EXPECT_EQ(err.find("Error"), std::string::npos) << err;
}

// A forked process tree: root -> {a -> {a1}, b}. Each process reaps its own
// children, as real parents do.
class process_tree {
 public:
  process_tree() {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    // The tree's root learns a1's pid from a through an inner pipe. It then sends all three pids
    // to the test in one write, in the order a1, a, b.
    root_ = ::fork();
    if (root_ == 0) {
      ::close(fds[0]);
      int inner[2];
      if (::pipe(inner) != 0) ::_exit(1);
      pid_t ids[3];
      ids[1] = spawn_parent_of_leaf(inner[1]);
      ids[2] = spawn_leaf();
      if (::read(inner[0], &ids[0], sizeof ids[0]) != sizeof ids[0]) ::_exit(1);
      ::close(inner[0]);
      ::close(inner[1]);
      if (::write(fds[1], ids, sizeof ids) != sizeof ids) ::_exit(1);
      ::close(fds[1]);
      // The tree's root stays alive reaping its children, so each killed child is reaped by its
      // real parent.
      reap_forever();
    }
    ::close(fds[1]);
    pid_t ids[3];
    // ids holds a1, a and b in that order.
    if (::read(fds[0], ids, sizeof ids) != sizeof ids) std::abort();
    ::close(fds[0]);
    a1_ = ids[0];
    a_ = ids[1];
    b_ = ids[2];
  }
  ~process_tree() {
    // The other processes are killed first so that their parents reap them; the tree's root is
    // then reaped here, by its own parent.
    for (const pid_t pid : {a1_, a_, b_}) ::kill(pid, SIGKILL);
    ::kill(root_, SIGKILL);
    ::waitpid(root_, nullptr, 0);
  }
  process_tree(const process_tree&) = delete;
  process_tree& operator=(const process_tree&) = delete;

  pid_t root() const { return root_; }
  pid_t a() const { return a_; }
  pid_t a1() const { return a1_; }
  pid_t b() const { return b_; }
  // WNOHANG makes waitpid return 0 while the tree's root is still running.
  bool root_running() const { return ::waitpid(root_, nullptr, WNOHANG) == 0; }

 private:
  [[noreturn]] static void reap_forever() {
    for (;;) {
      // Once no children remain, wait fails with ECHILD, and pause keeps the process alive without
      // spinning.
      if (::wait(nullptr) < 0 && errno == ECHILD) ::pause();
    }
  }
  static pid_t spawn_leaf() {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (;;) ::pause();
    }
    return pid;
  }
  // The new process's own child, a leaf, has its pid written to `out`.
  static pid_t spawn_parent_of_leaf(int out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The leaf is forked from the new process, so a1's parent is a and not the tree's root.
      const pid_t leaf = spawn_leaf();
      if (::write(out, &leaf, sizeof leaf) != sizeof leaf) ::_exit(1);
      ::close(out);
      reap_forever();
    }
    return pid;
  }

  // All stay -1 until the constructor has read the pids.
  pid_t root_ = -1, a_ = -1, a1_ = -1, b_ = -1;
};

TEST_F(ProcessControl, KillChildsStopsTheLeavesDepthFirst) {
  process_tree tree;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // a still has a1 as a child when it is visited, so only the leaves a1 and b are terminated, each
  // reported on stdout.
  vx_utils_common::detail::kill_childs_using(tree.root(), &await_exit_pause);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();

  EXPECT_TRUE(gone(tree.a1()));
  EXPECT_TRUE(gone(tree.b()));
  EXPECT_FALSE(gone(tree.a())) << "a had a child when it was visited";
  EXPECT_TRUE(tree.root_running());
  const std::string a1 = "PID was terminated: " + std::to_string(tree.a1()) + "\n";
  const std::string b = "PID was terminated: " + std::to_string(tree.b()) + "\n";
  // Either order passes in general. When a's pid is lower than b's, the a1 line must come first.
  EXPECT_TRUE(out == a1 + b || out == b + a1) << out;
  if (tree.a() < tree.b()) {
    EXPECT_EQ(out, a1 + b) << "ps lists children by pid, each subtree first";
  }
}

TEST_F(ProcessControl, KillChildsOfALeafTerminatesIt) {
  child_process child(false);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // A process with no children is itself the leaf, so it is terminated.
  vx_utils_common::detail::kill_childs_using(child.pid(), &await_exit_pause);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PID was terminated: " + std::to_string(child.pid()) + "\n");
  EXPECT_EQ(child.end_signal(), SIGTERM);
}

class ServerLockFile : public ProcessControl {
 protected:
  void SetUp() override {
    // The name is built from an ftok key of the test's root directory, and the logged messages
    // show the reader uses this same path. The assertion keeps the test from touching a file that
    // already exists.
    const key_t key = ::ftok(root_.path().c_str(), 0);
    char buffer[255];
    std::snprintf(buffer, sizeof buffer, "/tmp/Velarion-server-2-7-%d", static_cast<int>(key));
    path_ = buffer;
    ASSERT_FALSE(std::filesystem::exists(path_)) << path_ << " belongs to someone else";
  }
  void TearDown() override { std::filesystem::remove_all(path_); }

  // get_server_pid_from_lockfile, given 10 seconds; a call that waits
  // longer (for a FIFO's writer) is released by opening the FIFO for
  // writing, and the answer is then -2.
  pid_t pid_without_waiting() const {
    // The call runs on its own thread, so a blocking open of a FIFO cannot hang the test.
    auto answer = std::async(std::launch::async, [] { return velarion_common::get_server_pid_from_lockfile(); });
    if (answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return answer.get();
    // A writer's arrival ends the reader's open; its departure, the read.
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    answer.get();
    // -2 marks a call that blocked, which no case expects.
    return -2;
  }

  std::string path_;
};

TEST_F(ServerLockFile, MissingFileIsMinusOneSilently) {
  EXPECT_EQ(velarion_common::get_server_pid_from_lockfile(), -1);
  EXPECT_EQ(root_.log_text(), "");
}

TEST_F(ServerLockFile, PidIsReadFromTheFile) {
  // Leading blanks and trailing text are accepted. "1234567890123" is expected to give its first
  // ten digits, 1234567890, while "9999999999", beyond pid_t's range, gives -1. Text with no
  // digits gives 0.
  const struct {
    const char* content;
    pid_t pid;
  } cases[] = {{"12345\n", 12345}, {"  77 extra", 77}, {"4194304", 4194304}, {"1234567890123", 1234567890},
               {"junk", 0},       {"9999999999", -1}};
  for (const auto& c : cases) {
    // Truncating rewrites the same file for each case.
    std::ofstream(path_, std::ios::trunc) << c.content;
    EXPECT_EQ(velarion_common::get_server_pid_from_lockfile(), c.pid) << c.content;
  }
}

TEST_F(ServerLockFile, EmptyFileIsLogged) {
  // An empty file gives -1 as a missing one does, but it is logged as an error.
  std::ofstream(path_).close();
  EXPECT_EQ(velarion_common::get_server_pid_from_lockfile(), -1);
  EXPECT_NE(root_.log_text().find("Error: pid_t velarion_common::get_server_pid_from_lockfile(): can't read pid from "
                                  "lockfile \"" + path_ + "\". Lockfile is empty."),
            std::string::npos)
      << root_.log_text();
}

// Any local user can create the name under /tmp before the server does: a
// FIFO there blocked the caller for ever, and a link or another user's file
// made callers (often root) signal whatever pid it held.
TEST_F(ServerLockFile, UntrustedFilesCountAsMissing) {
  // The target is a regular file holding this process's pid, so following the link would yield a
  // real pid.
  const std::string elsewhere = (root_.path() / "pid").string();
  std::ofstream(elsewhere) << ::getpid();
  const struct {
    const char* what;
    void (*make)(const std::string& path, const std::string& target);
    const char* reason;
  } cases[] = {
      {"fifo", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
       "it is not a regular file"},
      {"directory", [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
       "it is not a regular file"},
      {"symbolic link",
       [](const std::string& path, const std::string& target) { std::filesystem::create_symlink(target, path); },
       "it is a symbolic link"},
  };
  for (const auto& c : cases) {
    // Each kind is made fresh at the same path.
    std::filesystem::remove_all(path_);
    c.make(path_, elsewhere);
    const std::size_t before = root_.log_text().size();
    // Each must give -1 promptly and log why it was ignored. -2 would show that the open blocked.
    EXPECT_EQ(pid_without_waiting(), -1) << c.what;
    const std::string log = root_.log_text().substr(before);
    EXPECT_NE(log.find("Warning: get_server_pid_from_lockfile: ignored the lockfile \"" + path_ + "\": " + c.reason +
                       "."),
              std::string::npos)
        << c.what << ": " << log;
  }
}

TEST_F(ServerLockFile, AnotherUsersFileCountsAsMissing) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  std::ofstream(path_) << ::getpid();
  // Owned by user 65534, neither 0 nor the caller, the file is ignored and the warning names its
  // owner.
  ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
  EXPECT_EQ(velarion_common::get_server_pid_from_lockfile(), -1);
  EXPECT_NE(root_.log_text().find("Warning: get_server_pid_from_lockfile: ignored the lockfile \"" + path_ +
                                  "\": it belongs to user 65534, neither root nor the calling user."),
            std::string::npos)
      << root_.log_text();
}

}  // namespace
