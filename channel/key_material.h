#pragma once
// The client's TLS material: the installation's trusted authority, client
// certificate chain and client key (config/key_files.h), loaded into a TLS
// context.

#include <sys/types.h>

#include <optional>
#include <string>

#include <boost/asio/ssl/context.hpp>

#include "channel/diagnostic_sink.h"

namespace vx_channel {

struct key_file_failure {
  std::string path;    // the file that could not be used
  std::string reason;  // why, for a user message
};

// Loads the three files into `tls`. Each must be a regular file: opening
// anything else (a FIFO) could block for ever. An encrypted key is refused
// instead of asking for its pass phrase, which would wait on the terminal.
// A key that the group or others may read is used, with a warning to
// `report`. Returns the first file that failed, or nothing when all three
// are loaded.
std::optional<key_file_failure> load_key_material(boost::asio::ssl::context& tls,
                                                  const diagnostic_sink& report);

// The bytes of the regular file at `path`, opened without blocking; nothing
// when it is not one or cannot be read, with the reason in `reason`. `mode`,
// when given, receives the file's mode as opened.
std::optional<std::string> read_regular_file(const std::string& path, std::string& reason,
                                             mode_t* mode = nullptr);

}  // namespace vx_channel
