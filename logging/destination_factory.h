#pragma once
// Factories of destinations. Each returns a new destination owned by the caller.

#include <string>

#include "logging/destination.h"

namespace VxDestination {

VxLoggerPtr Stdout();
VxLoggerPtr Stderr();
VxLoggerPtr Syslog();
VxLoggerPtr RSyslog();
VxLoggerPtr Server();
VxLoggerPtr File(const std::string& file_name);

// The destination of a type; FILE_LOGGER is the installation's log file
// "log/Velarion.log", and any value above FILE_LOGGER standard output.
VxLoggerPtr get_logger(DestinationType type);

}  // namespace VxDestination
