#pragma once
// The log file: each text is appended as it is; before a text, a file larger
// than max_size_ is renamed to its rotated name and the oldest rotated files
// beyond max_rotate_ are deleted. A file removed or renamed by anyone is
// created again at the next text, with the permissions that the process's
// file-creation mask gives. The first time in a process that a log file
// cannot be opened (its directory is missing, say), a warning naming the file
// and the reason goes to vx_unicerr; the texts themselves are lost. A file
// below the installation root of a host without an installation
// (velarion::install_root_exists() false) is lost without a warning.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "logging/destination.h"

namespace VxDestination {

class FileLogger : public VxLogger {
 public:
  explicit FileLogger(std::string file_name) : VxLogger(FILE_LOGGER), file_name_(std::move(file_name)) {}
  ~FileLogger() override;

  const std::string& file_name() const { return file_name_; }

  // Renames the file to "<name>.<Y>-<M>-<D>H<h>-<m>-<s>" (local time, no
  // leading zeros; an existing file of that name is replaced) and deletes
  // all but the max_rotate_ most recently modified rotated files. Returns 0,
  // or the rename's error number. Clean-up errors are ignored.
  int log_rotate();

  // Regular files directly in `directory` whose name matches `mask` in
  // full, oldest modification first. Empty with `error` set when the
  // directory or a modification time cannot be read.
  static std::vector<std::filesystem::path> get_files_by_mask(const std::string& directory, const std::string& mask,
                                                               std::error_code& error);

  // The file is larger than max_size_, or its size cannot be read.
  bool is_file_max_size_reached() const;

  // max_size_ = megabytes * 1048576 (saturating).
  static void set_max_size(std::uint64_t megabytes);
  static void set_max_rotate(std::uint64_t count);

  static std::atomic<std::uint64_t> max_size_;
  static std::atomic<std::uint64_t> max_rotate_;

 protected:
  // 0, or 1 when the file cannot be opened, or the error number when its
  // state cannot be read, or the rotation's error number.
  std::int32_t write_log_impl(const vx_unistring_t& text) override;

 private:
  bool open_file();
  void close_file();

  std::string file_name_;
  // The file stays open between texts only while the name still leads to
  // it with the same owner and mode; otherwise it is opened again, exactly
  // as if every text opened it.
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace VxDestination
