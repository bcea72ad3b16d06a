#include "common/files/directory_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include <boost/current_function.hpp>
#include <boost/filesystem.hpp>

#include "logging/vx_logger.h"

namespace fs = boost::filesystem;

namespace velarion_common {

namespace {

void warn(const char* signature, const std::string& message) {
  VxLogWrapper(VxLogLvl::Warning) << signature << ": " << message << std::endl;
}

fs::path parent_of(const fs::path& file) {
  fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// The directory that a browse of `path` shows, for ls_dirs and ls_dirs_and_files.
fs::path directory_to_show(const std::string& path, const char* signature) {
  try {
    const fs::file_status status = fs::status(path);
    if (fs::is_directory(status)) return path;
    if (fs::is_regular_file(status)) return parent_of(path);
  } catch (const fs::filesystem_error& e) {
    warn(signature, e.what());
  }
  return "/";
}

// The same for ls_block_devices, by the entry's own status.
fs::path block_directory_to_show(const std::string& path, const char* signature) {
  try {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      warn(signature, "lsstat failed");
      return "/dev";
    }
    if (S_ISDIR(status.st_mode)) return path;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return parent_of(path);
  } catch (const fs::filesystem_error& e) {
    warn(signature, e.what());
  }
  return "/dev";
}

void append(std::vector<serialized_path>& out, std::string text) {
  out.emplace_back();
  out.back().path = std::move(text);
}

void append_heading(const fs::path& directory, std::vector<serialized_path>& out) {
  append(out, directory.string());
  if (directory.string() != "/") append(out, "..");
}

// How an entry is shown: its name, its name and "/", or not at all.
enum class shown { bare, as_directory, skipped };

struct shown_entry {
  std::string name;
  shown how;
};

// The entries of `directory` that `classify` shows, in the order of their
// paths (all share the parent, so their names decide; the "/" of a
// directory is added after sorting, as it is no part of the path). False,
// after a Warning, when the directory cannot be read to its end.
template <typename Classify>
bool read_shown_entries(const fs::path& directory, std::vector<shown_entry>& entries, const char* signature,
                        Classify classify) {
  try {
    boost::system::error_code error;
    for (fs::directory_iterator it(directory), end; it != end; it.increment(error)) {
      if (error) break;
      const shown how = classify(*it);
      if (how != shown::skipped) entries.push_back({it->path().filename().string(), how});
    }
    if (error) {
      warn(signature, error.message());
      return false;
    }
  } catch (const fs::filesystem_error& e) {
    warn(signature, e.what());
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const shown_entry& a, const shown_entry& b) { return a.name < b.name; });
  return true;
}

void append_entries(std::vector<shown_entry>& entries, std::vector<serialized_path>& out) {
  out.reserve(out.size() + entries.size());
  for (shown_entry& entry : entries) {
    if (entry.how == shown::as_directory) entry.name += '/';
    append(out, std::move(entry.name));
  }
}

// Classifies by the status with links followed; an unreadable status is
// logged and the entry skipped.
template <typename Choose>
auto by_status(const char* signature, Choose choose) {
  return [signature, choose](const fs::directory_entry& entry) {
    boost::system::error_code error;
    const fs::file_status status = entry.status(error);
    // A dangling link has no target status, which is no error here.
    if (error && status.type() != fs::file_not_found) {
      warn(signature, entry.path().string() + ": " + error.message());
      return shown::skipped;
    }
    return choose(status);
  };
}

}  // namespace

std::size_t ls_dirs(std::string path, std::vector<serialized_path>& out) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  const fs::path directory = directory_to_show(path, signature);
  append_heading(directory, out);
  std::vector<shown_entry> entries;
  const bool read = read_shown_entries(directory, entries, signature, by_status(signature, [](fs::file_status status) {
                                         return fs::is_directory(status) ? shown::as_directory : shown::skipped;
                                       }));
  if (read) append_entries(entries, out);
  return out.size();
}

std::size_t ls_dirs_and_files(std::string path, std::vector<serialized_path>& out) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  const fs::path directory = directory_to_show(path, signature);
  std::vector<shown_entry> entries;
  const bool read = read_shown_entries(directory, entries, signature, by_status(signature, [](fs::file_status status) {
                                         return fs::is_directory(status) ? shown::as_directory : shown::bare;
                                       }));
  if (!read) return out.size();
  append_heading(directory, out);
  append_entries(entries, out);
  return out.size();
}

std::size_t ls_block_devices(std::string path, std::vector<serialized_path>& out) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  const fs::path directory = block_directory_to_show(path, signature);
  append_heading(directory, out);
  std::vector<shown_entry> entries;
  const bool read = read_shown_entries(directory, entries, signature, [signature](const fs::directory_entry& entry) {
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0) {
      warn(signature, "lsstat failed");
      return shown::skipped;
    }
    if (S_ISDIR(status.st_mode)) return shown::as_directory;
    if (S_ISBLK(status.st_mode)) return shown::bare;
    return shown::skipped;
  });
  if (read) append_entries(entries, out);
  return out.size();
}

}  // namespace velarion_common
