#pragma once
// Running an operating-system command through the shell with its standard
// output and standard error captured together (" 2>&1" is appended).
//
// The result is the command's exit status when it exited normally, 128 + N
// when signal N ended it (the shells' convention), 1 when it could not be
// started and -1 when waiting for it failed or an exception occurred. So a
// command that was killed, or whose status is unknown, is never reported as
// a success. `output` is appended to, never cleared.
//
// Arguments placed into `command` must be quoted with shell_quote
// (common/shell_quote.h) unless they are plain words.

#include <string>

#include "common/process/task_log.h"

namespace velarion_common {

// Unless `quiet`, writes "Execute OS command: <line>" and every non-empty
// output line to the task's log (task id 0: the default destinations) as
// Info; a failed start is an Error there.
int execute_command(task_id_t task_id, std::string command, std::string& output, bool quiet);
int execute_command(std::string command, std::string& output);
int execute_command(std::string command, std::string& output, bool quiet);
int execute_command(task_id_t task_id, std::string command, std::string& output);

}  // namespace velarion_common

namespace vx_utils_common {

// The same without logging; a failed start prints "Couldn't start OS
// command: <line>" and an exception "vx_utils_common::execute_command:
// error: <message>" to standard error.
int execute_command(std::string command, std::string& output);

}  // namespace vx_utils_common
