/*
 * Names the machine and the effective user. whoami forwards to get_nodename, and get_loginname
 * looks up the effective uid in the password database with getpwuid_r, growing its buffer as
 * needed.
 */
#include "common/host/user_names.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <boost/current_function.hpp>

#include "base/name_checks.h"
#include "common/text/errno_text.h"
#include "logging/vx_logger.h"

namespace velarion_common {

std::string whoami() { return get_nodename(); }

}  // namespace velarion_common

namespace vx_utils_common {

std::string get_loginname() {
  const uid_t uid = ::geteuid();
  std::vector<char> buffer(1024);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  // Doubles from 1024 bytes on each ERANGE while below 1 << 24; a further ERANGE ends the loop and
  // is logged as an error.
  while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 24)) {
    buffer.resize(buffer.size() * 2);
  }
  // pw_name points into `buffer`, so it is copied into the returned string before the buffer is
  // freed.
  if (error == 0 && found != nullptr) return found->pw_name;
  // Error 0 with no entry means the uid has no user, so the message names the uid instead of an
  // errno text.
  VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": failed to get user login name: "
                                << (error != 0 ? velarion_common::errno_to_msg_thread_safe(error)
                                               : "no user with id " + std::to_string(uid))
                                << std::endl;
  return {};
}

}  // namespace vx_utils_common
