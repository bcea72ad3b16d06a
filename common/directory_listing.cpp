/*
 * Lists a directory for browsing: each ls function picks the directory a path stands for, appends
 * it and, except at "/", a ".." line to `out`, then appends the directory's entries sorted by name
 * and filtered by type, with directories ending in "/". A path that cannot be used falls back to
 * "/" (or "/dev" for block devices). Every failure is logged as a Warning under the calling
 * function's signature and never escapes. Each function appends to `out` without clearing it and
 * returns its whole size.
 */
#include "common/directory_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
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
  // A bare name such as "notes.txt" has an empty parent, so "." stands for the current directory.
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
  // A path that is neither a directory nor a regular file once links are followed, or whose status
  // could not be read, shows the root instead.
  return "/";
}

// The same for ls_block_devices, by the entry's own status.
fs::path block_directory_to_show(const std::string& path, const char* signature) {
  try {
    struct stat status {};
    // lstat does not follow links, so a link to a directory or device matches neither case below
    // and falls back to /dev.
    if (::lstat(path.c_str(), &status) != 0) {
      warn(signature, "lsstat failed");
      return "/dev";
    }
    if (S_ISDIR(status.st_mode)) return path;
    // A device path shows its parent, e.g. "/dev/sda" shows "/dev".
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return parent_of(path);
  } catch (const fs::filesystem_error& e) {
    warn(signature, e.what());
  }
  return "/dev";
}

// One entry of the directory and its name.
struct named_entry {
  // Copied out so the entries can be sorted by it and it can then be moved into the output, with
  // "/" appended for directories.
  std::string name;
  fs::directory_entry entry;
};

// The entries of `directory` in the order of their paths (all share the
// parent, so their names decide). False, after a Warning, when the
// directory cannot be read to its end.
bool read_sorted_entries(const fs::path& directory, std::vector<named_entry>& entries, const char* signature) {
  try {
    boost::system::error_code error;
    // The constructor throws on an unreadable directory (caught below); later steps use the
    // error_code form of increment, so a failure partway through ends the loop and the function
    // reports false.
    for (fs::directory_iterator it(directory), end; it != end; it.increment(error)) {
      if (error) break;
      entries.push_back({it->path().filename().string(), *it});
    }
    if (error) {
      warn(signature, error.message());
      return false;
    }
  } catch (const fs::filesystem_error& e) {
    warn(signature, e.what());
    return false;
  }
  // Plain byte comparison of the names, so "B" sorts before "a".
  std::sort(entries.begin(), entries.end(),
            [](const named_entry& a, const named_entry& b) { return a.name < b.name; });
  return true;
}

void append(std::vector<serialized_path>& out, std::string text) {
  out.emplace_back();
  out.back().path = std::move(text);
}

void append_heading(const fs::path& directory, std::vector<serialized_path>& out) {
  append(out, directory.string());
  // "/home" gives the lines "/home" and ".."; "/" gives only "/".
  if (directory.string() != "/") append(out, "..");
}

// How an entry is shown: its name, its name and "/", or not at all.
enum class shown { bare, as_directory, skipped };

template <typename Classify>
void append_entries(std::vector<named_entry>& entries, std::vector<serialized_path>& out, const char* signature,
                    Classify classify) {
  // An entry whose classification throws is logged and left out; the remaining entries still
  // follow.
  for (named_entry& named : entries) {
    try {
      const shown how = classify(named.entry);
      if (how == shown::skipped) continue;
      if (how == shown::as_directory) named.name += '/';
      append(out, std::move(named.name));
    } catch (const std::exception& e) {
      warn(signature, e.what());
    }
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
  std::vector<named_entry> entries;
  // The heading is already in `out`, so even when reading fails the caller still sees the
  // directory and "..".
  if (!read_sorted_entries(directory, entries, signature)) return out.size();
  append_entries(entries, out, signature, by_status(signature, [](const fs::file_status& status) {
                   return fs::is_directory(status) ? shown::as_directory : shown::skipped;
                 }));
  return out.size();
}

std::size_t ls_dirs_and_files(std::string path, std::vector<serialized_path>& out) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  const fs::path directory = directory_to_show(path, signature);
  std::vector<named_entry> entries;
  if (!read_sorted_entries(directory, entries, signature)) return out.size();
  // Unlike the other two, the heading is added only after the entries were read, so a failed read
  // leaves `out` as it was.
  append_heading(directory, out);
  append_entries(entries, out, signature, by_status(signature, [](const fs::file_status& status) {
                   return fs::is_directory(status) ? shown::as_directory : shown::bare;
                 }));
  return out.size();
}

std::size_t ls_block_devices(std::string path, std::vector<serialized_path>& out) {
  const char* signature = BOOST_CURRENT_FUNCTION;
  const fs::path directory = block_directory_to_show(path, signature);
  append_heading(directory, out);
  std::vector<named_entry> entries;
  if (!read_sorted_entries(directory, entries, signature)) return out.size();
  // Classified with lstat, so links are not followed: only real directories and block devices are
  // listed.
  append_entries(entries, out, signature, [signature](const fs::directory_entry& entry) {
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0) {
      warn(signature, "lsstat failed");
      return shown::skipped;
    }
    if (S_ISDIR(status.st_mode)) return shown::as_directory;
    if (S_ISBLK(status.st_mode)) return shown::bare;
    return shown::skipped;
  });
  return out.size();
}

}  // namespace velarion_common
