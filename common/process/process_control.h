#pragma once
// Signals, terminating a process with a bounded wait, terminating the
// leaves of a process tree, and the server's process id from its lock file.
//
// Process id 0 is never signalled. A negative process id (a process group,
// or -1, every process the caller may signal) is refused: -1 is also the
// failure value of get_server_pid_from_lockfile, and must not turn into a
// signal to every process.
//
// A process that has exited but was not yet waited for by its parent (a
// zombie) still answers the probe (kill with signal 0); only the parent's
// wait makes it disappear.

#include <sys/types.h>

#include "common/process/task_log.h"

namespace velarion_common {

// Sends `signal` to `pid`: true when sent (or pid is 0, then nothing is
// sent); false when the process cannot be probed or the signal fails. The
// task's log gets "Sent signal <name> to the process: <pid>" (Info) or
// "No permissions to send signal the process: <pid>" (Error).
bool send_signal(task_id_t task_id, pid_t pid, int signal);

// Sends SIGTERM and waits until the process is gone: it is probed at once
// and after each of two 1-second pauses; after a third second without it
// disappearing the result is false with the Error "common terminating
// process pid:<pid>, timeout" (no stronger signal). True when a probe finds
// it gone. Blocks for up to about three seconds. Messages to the task's log.
bool synchronous_terminate(const task_id_t& task_id, const pid_t& pid);

// The process id written in the server's lock file
// "/tmp/Velarion-server-<major>-<minor>-<key>" (version_current; key: ftok
// of the installation root with project id 0), read as atoi reads it.
// -1 when the file is absent or cannot be opened (silently), and when it is
// empty or cannot be read (with an Error in the default log).
// Any local user may create that name before the server does, and callers
// signal the pid it holds: the file counts only when it is a regular file,
// not reached through a symbolic link, owned by root or by the effective
// user. Anything else (a FIFO, a link, a directory, another user's file)
// gives -1 at once, with a Warning in the default log that says why; the
// call never waits for a writer.
pid_t get_server_pid_from_lockfile();

namespace detail {
// What the terminating functions do between two probes of `pid`: sleep one
// second. Tests supply their own to count the pauses without waiting.
using probe_pause = void (*)(pid_t pid);

// synchronous_terminate with its pause supplied by the caller.
bool synchronous_terminate_using(const task_id_t& task_id, const pid_t& pid, probe_pause pause);
}  // namespace detail

}  // namespace velarion_common

namespace vx_utils_common {

// As velarion_common::send_signal without a task log: the outcome is
// printed to standard output.
bool send_signal(pid_t pid, int signal);

// SIGTERM, one probe, then after a second SIGKILL: true when the process
// exited or SIGKILL was delivered (or found it already gone). Messages to
// standard error. Blocks for up to about one second.
bool synchronous_terminate(pid_t pid);

// Terminates the leaves of the process tree below `pid`, depth first, in
// the order "ps" lists the children: a process that has children when it
// is visited is not terminated itself; one without children is terminated
// with synchronous_terminate. Progress goes to standard output.
void kill_childs(pid_t pid);

namespace detail {
// synchronous_terminate and kill_childs with their pause supplied by the
// caller (see velarion_common::detail::probe_pause).
bool synchronous_terminate_using(pid_t pid, velarion_common::detail::probe_pause pause);
void kill_childs_using(pid_t pid, velarion_common::detail::probe_pause pause);
}  // namespace detail

}  // namespace vx_utils_common
