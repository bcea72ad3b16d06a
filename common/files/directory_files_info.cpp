/*
 * Walks a directory tree with Boost.Filesystem and turns each entry's stat result into one
 * serialized JSON object per line. The walk records the path it is on, so a failure, caught by its
 * exception type, is logged against that entry and mapped to the return code.
 */
#include "common/files/directory_files_info.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <ios>

#include <boost/current_function.hpp>
#include <boost/filesystem.hpp>
#include <boost/json.hpp>

#include "common/files/file_info.h"
#include "logging/vx_logger.h"

namespace fs = boost::filesystem;

namespace vx_utils_common {

namespace {

// Maps the stat mode onto Boost's file_type so "type" uses Boost's numbering; stat follows links,
// so no link type arises, and anything unmatched is type_unknown.
fs::file_type file_type_of(mode_t mode) {
  if (S_ISREG(mode)) return fs::regular_file;
  if (S_ISDIR(mode)) return fs::directory_file;
  if (S_ISBLK(mode)) return fs::block_file;
  if (S_ISCHR(mode)) return fs::character_file;
  if (S_ISFIFO(mode)) return fs::fifo_file;
  if (S_ISSOCK(mode)) return fs::socket_file;
  return fs::type_unknown;
}

// Writes the line of one entry; false when the entry does not exist.
bool write_entry(const std::string& path, const std::string& device, std::size_t prefix_length,
                 std::ostream& stream) {
  struct stat status {};
  const bool examined = ::stat(path.c_str(), &status) == 0;
  // Only ENOENT or ENOTDIR mean the entry is gone (a dangling link, or one removed during the
  // walk) and leave it out; any other failure, such as ELOOP, still writes a line with empty
  // fields.
  if (!examined && (errno == ENOENT || errno == ENOTDIR)) return false;

  boost::json::object line;
  line.reserve(7);
  line.emplace("permissions", examined ? file_permissions_text(status) : std::string());
  line.emplace("owner", examined ? file_owner_text(status) : std::string());
  line.emplace("size", examined && S_ISREG(status.st_mode) ? std::to_string(status.st_size) : std::string("0"));
  line.emplace("updated_at", examined ? utc_time_text(status.st_mtime) : std::string());
  // Path "/mnt/a/b" with a prefix of length 4 gives "/a/b"; a path no longer than the prefix gives
  // "".
  line.emplace("file_path", prefix_length < path.size() ? path.substr(prefix_length) : std::string());
  line.emplace("device", device);
  line.emplace("type", std::to_string(static_cast<int>(examined ? file_type_of(status.st_mode) : fs::status_error)));
  stream << boost::json::serialize(line) << '\n';
  // Thrown as std::ios_base::failure, which only the std::exception clause catches, giving 20.
  if (!stream) throw std::ios_base::failure("the file-info line could not be written");
  return true;
}

}  // namespace

int save_directory_files_info(const std::string& directory, const std::string& device, const std::string& prefix,
                              std::ostream& stream) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  std::string current = directory;
  // Captures `current` by reference, so the message names the entry being handled when the failure
  // happened.
  const auto report = [&](const char* kind, const char* message) {
    VxLogWrapper(VxLogLvl::Error) << signature << ": Error processing " << current << ", " << kind
                                  << ": " << message << std::endl;
  };
  try {
    // A directory that cannot be opened is passed over instead of throwing;
    // follow_directory_symlink is not given, so linked directories are not entered.
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied);
    for (const fs::recursive_directory_iterator end; it != end; ++it) {
      current = it->path().string();
      // The result is ignored: a vanished entry simply has no line.
      write_entry(current, device, prefix.size(), stream);
    }
  } catch (const fs::filesystem_error& e) {
    report("boost::filesystem", e.what());
    return 19;
  } catch (const boost::system::system_error& e) {
    report("boost::json", e.what());
    return 12;
  } catch (const std::exception& e) {
    report("std::exception", e.what());
    return 20;
  }
  return 0;
}

}  // namespace vx_utils_common
