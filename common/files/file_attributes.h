#pragma once
// File-system attributes of a file: the immutable attribute that protects a
// task's files, and any other attribute through chattr.

#include <string>

#include "common/process/task_log.h"

namespace velarion_common {

// Sets (mute_file) or clears (unmute_file) the immutable attribute with
// "chattr +i <path>" / "chattr -i <path>". Only the kinds 1, 4 and 5 are
// acted on; any other kind returns true at once. The outcome goes to the
// task's log: Debug "Mute the file: <path>" on success; on failure Error
// "Can't mute the file: <path>" and an Error with the tool's output, and
// the result is false. The command itself is logged to the default
// destinations. The path reaches the shell as one word and never as an
// option, whatever it holds.
bool mute_file(std::string path, task_id_t task_id, int kind);
bool unmute_file(std::string path, task_id_t task_id, int kind);

// Runs "chattr <attributes> <path>". 0 when the tool printed nothing, 1 when
// it printed anything (its exit status is not examined), when an argument is
// empty, when `attributes` does not begin with "+" or "-", or when the tool
// could not be started; each failure is logged as an Error.
int chattr_wrapper(const std::string& path, const std::string& attributes);

}  // namespace velarion_common
