/*
 * Two standalone helpers: fsync_file opens a file, syncs it and closes it through a
 * file_descriptor, and remove_directory deletes a directory tree, logging the removal.
 */
#include "common/files/file_maintenance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <boost/current_function.hpp>
#include <boost/filesystem.hpp>

#include "config/file_io.h"
#include "config/quoting.h"
#include "logging/vx_logger.h"

namespace velarion_common {

boost::system::error_code fsync_file(const std::string& path) {
  const velarion::file_descriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  // The error_code is built from errno before the file_descriptor is destroyed on return, so
  // closing cannot change it.
  if (file.get() < 0 || ::fsync(file.get()) != 0) return {errno, boost::system::system_category()};
  return {};
}

void remove_directory(const std::string& path) {
  try {
    // Both checks follow links. Failures in them or in remove_all throw filesystem_error, which is
    // only logged.
    if (boost::filesystem::exists(path) && boost::filesystem::is_directory(path)) {
      VxLogWrapper(VxLogLvl::Info) << BOOST_CURRENT_FUNCTION
                                   << ": Removing obsolete directory: " << velarion::as_quoted(path) << std::endl;
      boost::filesystem::remove_all(path);
    }
  } catch (const boost::filesystem::filesystem_error& e) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": boost::filesystem error: " << e.what()
                                  << std::endl;
  }
}

}  // namespace velarion_common
