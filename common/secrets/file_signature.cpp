#include "common/secrets/file_signature.h"

#include "common/command_execution.h"
#include "common/shell_quote.h"
#include "config/install_root.h"

namespace velarion_common {

namespace {

const char kOpensslTool[] = "/usr/bin/openssl";
const char kKeysDirectory[] = "keys";
const char kSigningKeyFile[] = "secret-key.pem";
const char kPassPhraseFile[] = "keys/master-key";

}  // namespace

int file_digital_sign(const std::string& digest, const std::string& file, const std::string& signature_file,
                      task_id_t task_id) {
  const std::string key = velarion::install_path(kKeysDirectory) + "/" + kSigningKeyFile;
  const std::string command = std::string(kOpensslTool) + " dgst -sign " + shell_quote(key) + " -out " +
                              shell_quote(signature_file) + " " + shell_quote("-" + digest) + " -passin " +
                              shell_quote("file:" + velarion::install_path(kPassPhraseFile)) + " " +
                              shell_quote(file);
  std::string output;
  const int status = execute_command(command, output);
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
