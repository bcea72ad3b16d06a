/*
 * Measures files with raw system calls. get_file_size opens the path, fstats the descriptor and
 * takes st_size for a regular file or asks the kernel for a block device's size. The symlink and
 * sparse checks use lstat and stat directly.
 */
#include "common/files/file_sizes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "common/text/errno_text.h"
#include "config/file_io.h"

namespace vx_utils_common {

std::uint64_t get_file_size(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  velarion::file_descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    std::perror(("get_file_size: open input_file: " + path).c_str());
    return 0;
  }
  struct stat status {};
  // fstat on the open descriptor ties the type and size to the very file that was opened.
  if (::fstat(file.get(), &status) != 0) {
    std::cerr << "Error in 'stat' system call: " << velarion_common::errno_to_msg_thread_safe(errno) << ". " << path
              << std::endl;
    return 0;
  }
  if (S_ISREG(status.st_mode)) return static_cast<std::uint64_t>(status.st_size);
  if (S_ISBLK(status.st_mode)) {
    std::uint64_t size = 0;
    // BLKGETSIZE64 writes the device's size in bytes into the 64-bit variable.
    if (::ioctl(file.get(), BLKGETSIZE64, &size) != 0) {
      std::cerr << "Unable to ioctl BLKGETSIZE64 for block device: " << path
                << " with error: " << velarion_common::errno_to_msg_thread_safe(errno) << std::endl;
      return 0;
    }
    return size;
  }
  std::cerr << "get_file_size: wrong input file type " << path << std::endl;
  return 0;
}

std::uint64_t get_symlink_size(const std::string& path) {
  struct stat status {};
  // lstat examines the link itself, whose st_size is the length of its target text.
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    return static_cast<std::uint64_t>(status.st_size);
  }
  std::cerr << "get_symlink_size: wrong input file type" << path << " is not a link!" << std::endl;
  return 0;
}

bool is_sparse_file(const std::string& path, bool& sparse, std::string& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = velarion_common::errno_to_msg_thread_safe(errno);
    return false;
  }
  // st_blocks counts 512-byte units. For example, 8 blocks (4096 bytes) against a size of 10000 is
  // sparse.
  sparse = static_cast<std::uint64_t>(status.st_blocks) * 512 < static_cast<std::uint64_t>(status.st_size);
  return true;
}

}  // namespace vx_utils_common
