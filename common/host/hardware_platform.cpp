/*
 * Reads the system's maker and product lines from the firmware tables by running dmidecode piped
 * through grep, and logs the command and its output when that fails.
 */
#include "common/host/hardware_platform.h"

#include <boost/current_function.hpp>

#include "common/process/command_execution.h"
#include "logging/vx_logger.h"

namespace vx_utils_common {

bool get_hw_platform(std::string& output) {
  static const std::string kCommand = "dmidecode -t system|grep 'Manufacturer\\|Product'";
  // Any nonzero status counts as failure, including grep finding no match; `output` already holds
  // whatever was captured.
  if (execute_command(kCommand, output) == 0) return true;
  VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": the following command produced an error: "
                                << kCommand << "\n" << std::endl;
  VxLogWrapper(VxLogLvl::Error) << "command output: " << output << std::endl;
  return false;
}

}  // namespace vx_utils_common
