#pragma once
// Signing a file with the installation's private key through the openssl
// command-line tool.

#include <string>

#include "common/process/task_log.h"

namespace velarion_common {

// Runs
//   /usr/bin/openssl dgst -sign <root>/keys/secret-key.pem -out <signature_file>
//     -<digest> -passin file:<root>/keys/master-key <file>
// (one line; every argument that is not a plain word is quoted for the
// shell, so names with blanks or shell syntax are safe; a relative file or
// signature name that begins with "-" is given as "./<name>", so the tool
// never reads it as an option or as standard input or output) through
// execute_command. `digest` names a digest option of the tool, e.g. sha256.
// On a non-zero status the task's log gets three Errors (the file, the
// command line, the tool's output); on success an Info. Returns the exit
// status (see execute_command).
int file_digital_sign(const std::string& digest, const std::string& file, const std::string& signature_file,
                      task_id_t task_id);

}  // namespace velarion_common
