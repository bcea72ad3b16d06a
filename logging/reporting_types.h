#pragma once
// Where logs go and how the remote system log is reached, with the texts
// that the logging configuration file uses for them.

#include <cstdint>
#include <string>

namespace vx_reporting {

enum class ConnectionType : std::uint8_t { TCP = 1, UDP = 2, UNKNOWN = 3 };

enum class LoggingType : std::uint8_t { Local = 1, LocalSysLog = 2, RemoteSysLog = 3, RemoteServer = 4, UNKNOWN = 5 };

// "TCP", "UDP"; "UNKNOWN" for any other value.
std::string to_string(ConnectionType type);
// "Local", "LocalSysLog", "RemoteSysLog", "RemoteServer"; "UNKNOWN" for any other value.
std::string to_string(LoggingType type);

// Exact match of a text above: stores its value and returns true; otherwise
// stores UNKNOWN and returns false.
bool from_string(const std::string& text, ConnectionType& type);
bool from_string(const std::string& text, LoggingType& type);

// "TCP, UDP".
std::string all_connection_types();
// "Local, LocalSysLog, RemoteSysLog, RemoteServer".
std::string all_logging_types();

}  // namespace vx_reporting
