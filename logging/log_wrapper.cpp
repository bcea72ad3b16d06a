/*
 * Takes the pending configuration flag under the properties lock, so only one caller loads the
 * file; a missing file or a failed load sets Info, 1, 10.
 */
#include "logging/log_wrapper.h"

#include <sys/stat.h>

void VxLogWrapper::readConfig() {
  bool read = false;
  {
    std::lock_guard<std::recursive_mutex> lock(VxLogStream::properties_mtx);
    if (VxLogStream::read_config_.load()) {
      VxLogStream::read_config_.store(false);
      read = true;
    }
  }
  if (!read) return;
  struct stat st {};
  const bool exists = ::stat(VxLogStream::config_path().c_str(), &st) == 0;
  if (!exists || !VxLogStream::load_properties()) VxLogStream::set_properties(VxLogLvl::Info, 1, 10);
}
