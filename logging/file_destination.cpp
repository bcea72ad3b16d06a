#include "logging/file_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <system_error>

#include <boost/regex.hpp>

#include "config/file_io.h"
#include "config/install_root.h"
#include "logging/console.h"

namespace VxDestination {

std::atomic<std::uint64_t> FileLogger::max_size_{1048576};
std::atomic<std::uint64_t> FileLogger::max_rotate_{10};

FileLogger::~FileLogger() { close_file(); }

void FileLogger::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileLogger::open_file() {
  close_file();
  // 0666: the creation mask decides, as for any stream opened for appending.
  const int fd = ::open(file_name_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  mode_ = st.st_mode;
  uid_ = st.st_uid;
  gid_ = st.st_gid;
  return true;
}

namespace {

// A host that is no installation has no log to lose: every program built on
// the library (vx_devices) runs there too, and a warning on each run would be
// noise. Where an installation exists, its log is news worth a warning.
bool below_missing_installation(const std::string& file_name) {
  const std::string root = velarion::install_root();
  const std::string prefix = root == "/" ? root : root + "/";
  return file_name.compare(0, prefix.size(), prefix) == 0 && !velarion::install_root_exists();
}

// Said once per process: a log file that cannot be opened would otherwise
// lose every statement without a word, and saying it per statement would
// drown standard error.
void warn_once_unopenable(const std::string& file_name, int error) {
  if (below_missing_installation(file_name)) return;
  static std::atomic<bool> warned{false};
  if (warned.exchange(true)) return;
  vx_unicerr() << "Warning: cannot open the log file " << file_name << ": " << std::generic_category().message(error)
               << "; its statements are lost (said once per process)" << std::endl;
}

}  // namespace

std::int32_t FileLogger::write_log_impl(const vx_unistring_t& text) {
  struct stat st {};
  bool reuse = false;
  if (::stat(file_name_.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      const int error = errno;
      warn_once_unopenable(file_name_, error);
      return error;
    }
  } else if (static_cast<std::uint64_t>(st.st_size) > max_size_.load(std::memory_order_relaxed)) {
    const int rotated = log_rotate();
    if (rotated != 0) return rotated;
  } else {
    reuse = fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_ && st.st_mode == mode_ && st.st_uid == uid_ &&
            st.st_gid == gid_;
  }
  if (!reuse && !open_file()) {
    warn_once_unopenable(file_name_, errno);
    return 1;
  }
  // One write per text: appends of several threads or processes never mix.
  return velarion::write_all(fd_, text.data(), text.size()) ? 0 : 1;
}

bool FileLogger::is_file_max_size_reached() const {
  struct stat st {};
  if (::stat(file_name_.c_str(), &st) != 0) return true;
  return static_cast<std::uint64_t>(st.st_size) > max_size_.load(std::memory_order_relaxed);
}

int FileLogger::log_rotate() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  const std::string rotated = file_name_ + "." + std::to_string(local.tm_year + 1900) + "-" +
                              std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday) + "H" +
                              std::to_string(local.tm_hour) + "-" + std::to_string(local.tm_min) + "-" +
                              std::to_string(local.tm_sec);
  if (::rename(file_name_.c_str(), rotated.c_str()) != 0) return errno;
  close_file();

  const std::filesystem::path path(file_name_);
  std::string directory = path.parent_path().string();
  if (directory.empty()) directory = ".";
  // The base name is deliberately not escaped: a "." in it matches any character.
  const std::string mask = path.filename().string() + "\\.[0-9]+\\-[0-9]+\\-[0-9]+H[0-9]+\\-[0-9]+\\-[0-9]+";
  std::error_code error;
  const auto files = get_files_by_mask(directory, mask, error);
  if (error) return 0;
  const std::uint64_t keep = max_rotate_.load(std::memory_order_relaxed);
  if (files.size() > keep) {
    const std::size_t surplus = files.size() - static_cast<std::size_t>(keep);
    for (std::size_t n = 0; n < surplus; ++n) {
      std::error_code ignored;
      std::filesystem::remove(files[n], ignored);
    }
  }
  return 0;
}

std::vector<std::filesystem::path> FileLogger::get_files_by_mask(const std::string& directory,
                                                                 const std::string& mask, std::error_code& error) {
  namespace fs = std::filesystem;
  error.clear();
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  try {
    const boost::regex pattern(mask, boost::regex::perl);
    if (!fs::exists(directory, error) || error) return {};
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
      if (!it->is_regular_file(error) || error) {
        if (error) break;
        continue;
      }
      if (!boost::regex_match(it->path().filename().string(), pattern)) continue;
      const auto modified = it->last_write_time(error);
      if (error) break;
      found.emplace_back(modified, it->path());
    }
  } catch (const std::exception&) {
    // An unusable pattern or memory exhaustion: report it like a listing error.
    error = std::make_error_code(std::errc::invalid_argument);
  }
  if (error) return {};
  std::sort(found.begin(), found.end());
  std::vector<fs::path> files;
  files.reserve(found.size());
  for (auto& entry : found) files.push_back(std::move(entry.second));
  return files;
}

void FileLogger::set_max_size(std::uint64_t megabytes) {
  constexpr std::uint64_t kMegabyte = 1048576;
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / kMegabyte;
  max_size_.store(megabytes > limit ? std::numeric_limits<std::uint64_t>::max() : megabytes * kMegabyte);
}

void FileLogger::set_max_rotate(std::uint64_t count) { max_rotate_.store(count); }

}  // namespace VxDestination
