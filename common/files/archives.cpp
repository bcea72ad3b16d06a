/*
 * Builds a gzip-compressed tar archive or an ISO image by composing one shell command line and
 * running it. Each builder first runs the tool's version command as a presence check, then appends
 * every argument quoted for the shell and escaped for the tool, and runs the command through
 * run_archiver, which logs the command and its output on failure. Both return 0 on success and 12
 * when the tool is missing, a name cannot be encoded or the command fails.
 */
#include "common/files/archives.h"

#include <boost/current_function.hpp>

#include "common/files/path_argument.h"
#include "common/process/command_execution.h"
#include "common/process/shell_quote.h"
#include "config/quoting.h"
#include "logging/vx_logger.h"

namespace vx_utils_common {

namespace {

// Runs `command`, with its Debug line "<caller>: Running command: '<command>'".
int run_logged(const char* caller, const std::string& command, std::string& output) {
  VxLogWrapper(VxLogLvl::Debug) << caller << ": Running command: " << velarion::as_quoted_single(command)
                                << std::endl;
  return vx_utils_common::execute_command(command, output);
}

// Checks that `tool` answers `version_command`; logs the version.
bool tool_present(const char* caller, const char* signature, const char* tool, const std::string& version_command,
                  const char* consequence) {
  std::string output;
  // Any nonzero status of the version command counts as the tool being absent, whatever the cause.
  if (run_logged(caller, version_command, output) != 0) {
    VxLogWrapper(VxLogLvl::Error) << signature << ": Utility '" << tool
                                  << "' is not installed on current machine. " << consequence << std::endl;
    VxLogWrapper(VxLogLvl::Error) << "Command output: " << output << std::endl;
    return false;
  }
  VxLogWrapper(VxLogLvl::Debug) << "'" << tool << "' version " << output << std::endl;
  return true;
}

int run_archiver(const char* caller, const char* signature, const std::string& command) {
  std::string output;
  if (run_logged(caller, command, output) != 0) {
    VxLogWrapper(VxLogLvl::Error) << signature << ": Following command produced an error: "
                                  << velarion::as_quoted_single(command) << std::endl;
    VxLogWrapper(VxLogLvl::Error) << "command output: " << output << std::endl;
    // The same 12 as a missing tool, so the return value alone does not tell the two apart.
    return 12;
  }
  return 0;
}

// The text of `name` with the characters of a basic regular expression
// escaped, so that it matches only itself.
std::string literal_regex(const std::string& name) {
  std::string escaped;
  for (const char c : name) {
    // Escapes the characters special in a basic regular expression, e.g. "a.b" becomes "a\.b"; the
    // delimiter needs no escape because transform_delimiter picks one the name does not hold.
    if (c == '\\' || c == '.' || c == '[' || c == ']' || c == '*' || c == '^' || c == '$') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// tar reads "\|" inside its expression as alternation, not as the
// delimiter, so a directory holding "|" gets a delimiter it does not hold.
char transform_delimiter(const std::string& directory) {
  // The candidates are tried in order and the first one missing from the directory wins; the
  // array's terminating NUL is skipped by the check below.
  static constexpr char kCandidates[] = "|,#@%!:;~+=_\x01\x02\x03\x04\x05\x06\x07";
  for (const char c : kCandidates) {
    if (c != '\0' && directory.find(c) == std::string::npos) return c;
  }
  // Reached only when the directory holds every candidate.
  return '\0';
}

// genisoimage splits a graft point at its first "=" not escaped with "\".
std::string graft_escaped(const std::string& name) {
  std::string escaped;
  for (const char c : name) {
    // "a=b" becomes "a\=b" and "a\b" becomes "a\\b", so neither character is read as graft syntax.
    if (c == '\\' || c == '=') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

int make_tar_archive_from_files(const archive_file_map& files, std::string& archive_path) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  static constexpr char kCaller[] = "make_tar_archive_from_files";
  if (!tool_present(kCaller, signature, "tar", "/bin/tar --version", "Unable to create tar archive")) return 12;

  std::string transforms;
  for (const auto& entry : files) {
    // tar strips the leading "/" before it transforms a name.
    std::string directory = entry.first;
    // The map key "/srv/data" is matched as "srv/data".
    if (!directory.empty() && directory.front() == '/') directory.erase(0, 1);
    const char delimiter = transform_delimiter(directory);
    if (delimiter == '\0') {
      VxLogWrapper(VxLogLvl::Error) << signature << ": no delimiter left for the directory "
                                    << velarion::as_quoted_single(entry.first) << std::endl;
      return 12;
    }
    // E.g. "s|^srv/data||", which deletes the directory's prefix from each matching member name.
    const std::string expression =
        std::string("s") + delimiter + "^" + literal_regex(directory) + delimiter + delimiter;
    // One --transform per map key, each quoted as a single shell word.
    transforms += "--transform=" + velarion_common::shell_quote(expression) + " ";
  }
  // The caller's string gets ".gz" before tar runs, so it holds the final name even when tar then
  // fails.
  archive_path += ".gz";
  std::string command = "/bin/tar " + transforms + "-czf " + velarion_common::shell_quote(archive_path) + " ";
  for (const auto& entry : files) {
    // The files follow in the map's key order, each through path_argument.
    for (const std::string& file : entry.second) command += velarion_common::path_argument(file) + " ";
  }
  return run_archiver(kCaller, signature, command);
}

int make_isoimage_from_files(const archive_file_map& files, const std::string& image_path, uid_t uid, gid_t gid) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  static constexpr char kCaller[] = "make_isoimage_from_files";
  if (!tool_present(kCaller, signature, "genisoimage", "genisoimage -version", "Unable to create ISO image")) {
    return 12;
  }

  std::string command = "genisoimage -graft-points -R -J";
  // (uid_t)-1 and (gid_t)-1 leave ownership to genisoimage's own choice.
  if (uid != static_cast<uid_t>(-1)) command += " -uid " + std::to_string(uid);
  if (gid != static_cast<gid_t>(-1)) command += " -gid " + std::to_string(gid);
  std::string image = velarion_common::shell_quote(image_path);
  // When shell_quote left the path as it was, it is wrapped in single quotes anyway.
  if (image == image_path) image = "'" + image_path + "'";
  command += " -o " + image;
  for (const auto& entry : files) {
    const std::string& directory = entry.first;
    for (const std::string& file : entry.second) {
      // The file minus as many leading characters as the directory has: directory "/srv/data" and
      // file "/srv/data/x/y" give "/x/y"; a file no longer than its directory gives "".
      std::string inside = file.size() > directory.size() ? file.substr(directory.size()) : std::string();
      // A graft point that starts with "-" would be read as an option.
      if (!inside.empty() && inside.front() == '-') inside.insert(0, "/");
      // Both sides are escaped, then joined by a bare "=" and quoted as one word: file "/d/a=b"
      // under "/d" gives "/a\=b=/d/a\=b".
      command += " " + velarion_common::shell_quote(graft_escaped(inside) + "=" + graft_escaped(file));
    }
  }
  return run_archiver(kCaller, signature, command);
}

}  // namespace vx_utils_common
