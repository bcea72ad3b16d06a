#pragma once
// The installation's configuration and log files, relative to the
// installation root (velarion::install_path). The TLS and signing keys are
// in key_files.h.

namespace velarion::installation_files {

// The main configuration file ("name value" lines).
inline constexpr char main_config[] = "etc/config.file";
// The logging framework's configuration file.
inline constexpr char logging_config[] = "etc/vx_logger.config";
// The installation's log file, where the file destination writes by default.
inline constexpr char log_file[] = "log/Velarion.log";

}  // namespace velarion::installation_files
