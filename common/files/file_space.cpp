/*
 * Checks free space with statfs, counting only the blocks available to unprivileged users. The
 * second overload measures the file by seeking to its end and compares that with the space.
 */
#include "common/files/file_space.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

#include "config/file_io.h"

namespace vx_utils_common {

namespace {

std::optional<std::uint64_t> available_bytes(const std::string& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) {
    std::perror(("Can't call statfs for: " + path).c_str());
    return std::nullopt;
  }
  // For example, 1000 available blocks of 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_bsize);
}

}  // namespace

bool check_free_space(const std::string& path, std::uint64_t bytes) {
  const auto available = available_bytes(path);
  // A failed statfs gives nullopt, which reads as false.
  return available && *available >= bytes;
}

bool check_free_space(const std::string& path, const std::string& file) {
  try {
    const auto available = available_bytes(path);
    if (!available) return false;
    // O_NONBLOCK keeps a FIFO from blocking the open.
    const velarion::file_descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
      std::perror(("Can't open: " + file).c_str());
      return false;
    }
    // Seeking to the end gives the byte length without reading. The descriptor is closed on every
    // return.
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size < 0) {
      std::perror(("Can't lseek: " + file).c_str());
      return false;
    }
    return *available >= static_cast<std::uint64_t>(size);
  } catch (const std::exception& e) {
    std::cerr << "vx_utils_common::check_free_space: " << e.what() << std::endl;
    return false;
  }
}

}  // namespace vx_utils_common
