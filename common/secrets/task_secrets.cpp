#include "common/secrets/task_secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/secrets/crypto.h"
#include "common/secrets/digests.h"
#include "common/secrets/machine_binding_constants.h"
#include "config/file_io.h"
#include "config/install_root.h"
#include "config/quoting.h"
#include "logging/vx_logger.h"

namespace fs = std::filesystem;

namespace {

const char kTasksDirectory[] = "var/tasks";

// Creates the directory (and missing parents) when absent; the directory
// itself gets 0700 since it holds nothing but secrets.
bool ensure_private_directory(const fs::path& directory) {
  std::error_code error;
  if (fs::is_directory(directory, error)) return true;
  fs::create_directories(directory.parent_path(), error);
  if (::mkdir(directory.c_str(), 0700) == 0) return true;
  return errno == EEXIST && fs::is_directory(directory, error);
}

// A name that stays one entry of the tasks directory: "/" or ".." would
// lead elsewhere, "" and "." name the directory itself, and a NUL byte
// would cut the path short.
bool is_entry_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

void refuse_name(const char* signature, const std::string& name) {
  VxLogWrapper(VxLogLvl::Warning) << signature << ": refused the file name " << velarion::as_quoted(name)
                                  << ": not a single name inside the tasks directory" << std::endl;
}

// The content goes to a new file with mode 0600, which then replaces the
// target by rename.
bool replace_file_privately(const std::string& path, const std::string& content) {
  std::string temporary = path + ".XXXXXX";
  velarion::file_descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // creates with mode 0600
  if (file.get() < 0) return false;
  const bool written = ::fchmod(file.get(), 0600) == 0 &&
                       velarion::write_all(file.get(), content.data(), content.size()) &&
                       ::fsync(file.get()) == 0 && file.close();
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

namespace velarion_common {

std::string task_secret(const std::string& first, const std::string& second, const std::string& third) {
  const std::string joined = first + second + third;
  crypto::sha256_value mac;
  if (!crypto::hmac_sha256(secrets::identity_hmac_key, secrets::identity_hmac_key_length, joined.data(), joined.size(),
                           mac)) {
    return {};
  }
  return digest_as_string(mac.data(), mac.size());
}

std::string secret_file_format(const std::string& name) {
  return velarion::install_path(std::string(kTasksDirectory) + "/" + name);
}

bool write_secret(const std::string& secret, const std::string& name) {
  if (!is_entry_name(name)) {
    refuse_name(__PRETTY_FUNCTION__, name);
    return false;
  }
  const std::string path = secret_file_format(name);
  if (ensure_private_directory(velarion::install_path(kTasksDirectory)) &&
      replace_file_privately(path, secret + "\n")) {
    return true;
  }
  VxLogWrapper(VxLogLvl::Warning) << "Can't create the file: " << path << std::endl;
  return false;
}

void delete_secret(const std::string& name) {
  if (!is_entry_name(name)) {
    refuse_name(__PRETTY_FUNCTION__, name);
    return;
  }
  try {
    const fs::path path = secret_file_format(name);
    if (fs::exists(fs::symlink_status(path))) fs::remove(path);
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Warning) << __PRETTY_FUNCTION__ << ": " << e.what() << std::endl;
  }
}

}  // namespace velarion_common
