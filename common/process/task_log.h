#pragma once
// The log of one task: "log/task_<id>.log" under the installation root.
// Functions that take a task id write their messages there; task id 0 means
// no task, and the messages go to the framework's default destinations.

#include <cstdint>
#include <string>

#include "logging/vx_logger.h"

namespace velarion_common {

using task_id_t = std::uint64_t;

std::string task_log_path(task_id_t task_id);

// One statement for the task's log only, or for the default destinations
// when task_id is 0:  task_log(VxLogLvl::Info, id) << "text" << std::endl;
VxLogWrapper task_log(VxLogLvl::Level level, task_id_t task_id);

}  // namespace velarion_common
