/*
 * Reads the installation's three key files without blocking and loads them into a TLS context in a
 * fixed order: trusted authority, client certificate chain, then client key. A password callback
 * that never prompts lets an encrypted key be told apart from other key errors. Loading stops at
 * the first failing file and reports its path and a reason, with a setup hint when a file is
 * absent under the default root.
 */
#include "channel/key_material.h"

#include <cerrno>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>

#include "config/file_io.h"
#include "config/install_root.h"
#include "config/key_files.h"
#include "config/secret_file_mode.h"

namespace vx_channel {

namespace asio = boost::asio;

namespace {

std::string system_text(int error) { return std::generic_category().message(error); }

// Keys missing from the default root mostly mean that the user has not said
// where the keys are, or has none yet: say both ways on.
std::string with_missing_key_hint(const std::string& path, const std::string& reason) {
  struct stat status {};
  // The hint is added only when the default root is in use and lstat fails with ENOENT; an
  // existing path or any other error keeps the plain reason.
  if (!velarion::install_root_is_default() || ::lstat(path.c_str(), &status) == 0 || errno != ENOENT) return reason;
  return reason + " (" + velarion::install_root_variable + " is not set, so the keys are looked for below " +
         velarion::install_root() + ": set it to the installation root that holds them, or make development keys" +
         " with vx_dev_pki)";
}

}  // namespace

std::optional<std::string> read_regular_file(const std::string& path, std::string& reason, mode_t* mode) {
  // O_NONBLOCK keeps open from waiting on a FIFO, and fstat on the opened descriptor checks the
  // very file that is then read.
  const velarion::file_descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    reason = system_text(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    reason = system_text(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    return std::nullopt;
  }
  if (mode != nullptr) *mode = status.st_mode;
  std::string bytes;
  char buffer[8192];
  while (true) {
    // A short read just continues the loop; EINTR retries, n == 0 ends with the bytes, and any
    // other error returns its text.
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return bytes;
    } else if (errno != EINTR) {
      reason = system_text(errno);
      return std::nullopt;
    }
  }
}

std::optional<key_file_failure> load_key_material(asio::ssl::context& tls, const diagnostic_sink& report) {
  // Never prompt: the callback only notes that a pass phrase was wanted.
  auto pass_phrase_wanted = std::make_shared<bool>(false);
  // The callback returns an empty pass phrase, so decryption fails instead of prompting; the flag
  // is shared because the context keeps its own copy of the callback.
  tls.set_password_callback([pass_phrase_wanted](std::size_t, asio::ssl::context::password_purpose) {
    *pass_phrase_wanted = true;
    return std::string();
  });

  enum class kind { authority, certificate, key };
  const struct {
    const char* relative;
    kind what;
  } files[] = {
      {velarion::key_files::trusted_authority, kind::authority},
      {velarion::key_files::client_certificate, kind::certificate},
      {velarion::key_files::client_key, kind::key},
  };
  // The first failing file returns at once; files loaded before it stay in tls.
  for (const auto& file : files) {
    const std::string path = velarion::install_path(file.relative);
    std::string reason;
    mode_t mode = 0;
    const auto bytes = read_regular_file(path, reason, &mode);
    if (!bytes) return key_file_failure{path, with_missing_key_hint(path, reason)};
    const auto buffer = asio::buffer(*bytes);
    boost::system::error_code error;
    switch (file.what) {
      case kind::authority:
        tls.add_certificate_authority(buffer, error);
        break;
      case kind::certificate:
        tls.use_certificate_chain(buffer, error);
        break;
      case kind::key:
        tls.use_private_key(buffer, asio::ssl::context::pem, error);
        // An error after the callback ran means the key wanted a pass phrase, which is reported in
        // place of the library's message.
        if (error && *pass_phrase_wanted) {
          return key_file_failure{path, "the key is encrypted with a pass phrase, which is never asked for"};
        }
        // A mode warning is issued only for a key that loaded and only when a sink is set; mode
        // comes from the same fstat that vetted the file.
        if (!error && report) {
          if (const auto warning = velarion::secret_file_mode_warning("private key", path, mode)) report(*warning);
        }
        break;
    }
    // Any other load error carries the library's message and the file's path.
    if (error) return key_file_failure{path, error.message()};
  }
  return std::nullopt;
}

}  // namespace vx_channel
