/*
 * Maps a task id to its log file under the installation root, and builds log statements aimed at
 * that file only, or at the default destinations for task 0.
 */
#include "common/process/task_log.h"

#include "config/install_root.h"

namespace velarion_common {

std::string task_log_path(task_id_t task_id) {
  return velarion::install_path("log/task_" + std::to_string(task_id) + ".log");
}

VxLogWrapper task_log(VxLogLvl::Level level, task_id_t task_id) {
  if (task_id == 0) return VxLogWrapper(level);
  return VxLogWrapper(level, VxDestinationStrategy::MostSpecific, VxDestination::File(task_log_path(task_id)));
}

}  // namespace velarion_common
