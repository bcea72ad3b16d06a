/*
 * Builds one openssl command line that signs a file with the installation's private key, runs it
 * through execute_command and reports the outcome to the task's log.
 */
#include "common/secrets/file_signature.h"

#include "common/files/path_argument.h"
#include "common/process/command_execution.h"
#include "common/process/shell_quote.h"
#include "config/install_root.h"
#include "config/key_files.h"

namespace velarion_common {

namespace {

// An absolute path, so the shell does not search PATH for the tool.
const char kOpensslTool[] = "/usr/bin/openssl";

}  // namespace

int file_digital_sign(const std::string& digest, const std::string& file, const std::string& signature_file,
                      task_id_t task_id) {
  // The pass phrase is given as a file name under the installation root, so only its path, never
  // its content, appears in the command.
  const std::string key = velarion::install_path(velarion::key_files::signing_key);
  // The tool reads a name that begins with "-" as an option, and "-" alone
  // as standard input or output: such relative names go as "./<name>".
  const std::string command = std::string(kOpensslTool) + " dgst -sign " + shell_quote(key) + " -out " +
                              path_argument(signature_file) + " " + shell_quote("-" + digest) + " -passin " +
                              shell_quote("file:" + velarion::install_path(velarion::key_files::signing_pass_phrase)) +
                              " " + path_argument(file);
  std::string output;
  const int status = execute_command(command, output);
  // On failure the whole command is logged; it holds paths and the digest name, no pass phrase.
  if (status != 0) {
    task_log(VxLogLvl::Error, task_id) << "Can't create digital signature for " << file << std::endl;
    task_log(VxLogLvl::Error, task_id) << "Command: " << command << std::endl;
    task_log(VxLogLvl::Error, task_id) << output << std::endl;
  } else {
    task_log(VxLogLvl::Info, task_id) << "Create digital signature for " << file << std::endl;
  }
  return status;
}

}  // namespace velarion_common
