#pragma once
// Small sysfs and /dev trees in a temporary directory for the scanner's
// tests, with the scanner pointed at them and a fresh installation root
// (with its log directory) while the object lives. Device nodes are held in
// memory and handed to the scanner as its node source, unless real nodes
// are asked for (those need root).

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/temp_root.h"

// Real device nodes need mknod, which needs root.
#define VX_REQUIRE_ROOT()                                                              \
  do {                                                                                 \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to create device nodes (mknod)"; \
  } while (false)

namespace vx_test {

// Where node() puts a device node: in the scanner's node source in memory,
// or as a real node in dev() (root only), read from the directory.
enum class node_kind { in_memory, real };

class fake_host {
 public:
  explicit fake_host(node_kind nodes = node_kind::in_memory);
  ~fake_host();
  fake_host(const fake_host&) = delete;
  fake_host& operator=(const fake_host&) = delete;

  const std::filesystem::path& sys() const { return sys_; }
  const std::filesystem::path& dev() const { return dev_; }
  const std::filesystem::path& root() const { return root_.path(); }

  // Below sys(): a file with its parents, a directory, a symbolic link.
  void file(const std::string& rel, const std::string& content) const;
  void dir(const std::string& rel) const;
  void link(const std::string& rel, const std::string& target) const;

  // A logical unit as the kernel shows it: its directory below devices/,
  // the bus/scsi/devices link and the class/scsi_device link. Attributes
  // given as empty are left out. Returns the unit's directory below sys().
  std::string logical_unit(const std::string& hctl, const std::string& type, const std::string& vendor = "VENDOR",
                           const std::string& model = "MODEL", const std::string& rev = "0001") const;
  // The unit's VPD page 0x83.
  void vpd(const std::string& hctl, const std::string& page) const;

  // A node named `name` in dev(), in memory or real as the host was made;
  // its modification time when mtime is not 0. In-memory nodes are read in
  // the order they were made.
  void node(const std::string& name, bool block, unsigned maj, unsigned min, std::time_t mtime = 0);

  std::string log_text() const;

 private:
  struct memory_node {
    std::string name;
    bool block;
    unsigned maj;
    unsigned min;
    std::time_t mtime;
  };

  temp_root root_;
  std::filesystem::path base_;
  std::filesystem::path sys_;
  std::filesystem::path dev_;
  node_kind nodes_kind_;
  std::vector<memory_node> nodes_;
};

// The bytes of one designation descriptor and of a whole VPD page 0x83.
struct designator {
  int code_set;
  int assoc;
  int type;
  std::string bytes;
  bool piv = false;
  int protocol = 0;
};
std::string vpd_page(const std::vector<designator>& descriptors);
std::string hex_bytes(const std::string& hex);

// Captures what the logging framework writes to standard error, as plain
// text: console colours are off while it lives, so the text is the same
// whether or not the test runs at a terminal.
class stderr_capture {
 public:
  stderr_capture();
  ~stderr_capture();
  stderr_capture(const stderr_capture&) = delete;
  stderr_capture& operator=(const stderr_capture&) = delete;
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* old_;
  int old_colours_;
};

}  // namespace vx_test
