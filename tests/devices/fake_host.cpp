/*
 * Builds throw-away sysfs and /dev trees under a temporary directory and points the scanner's
 * roots at them for the object's lifetime. Device nodes are either kept in nodes_ and handed out
 * through an in-memory node source, or made for real with mknod. The constructor also resets
 * logging to this installation root, and the destructor undoes the scanner settings before
 * deleting the tree. vpd_page and hex_bytes build VPD page 0x83 bytes. stderr_capture swaps
 * std::cerr's buffer and turns console colours off until it is destroyed.
 */
#include "tests/devices/fake_host.h"

#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "devices/dev_node_source.h"
#include "devices/dev_nodes.h"
#include "devices/scan_roots.h"
#include "logging/log_stream.h"
#include "logging/log_wrapper.h"

namespace vx_test {

namespace fs = std::filesystem;

fake_host::fake_host(node_kind nodes)
    : base_(make_temp_directory("vx_sysfs_")), sys_(base_ / "sys"), dev_(base_ / "dev"), nodes_kind_(nodes) {
  fs::create_directories(sys_);
  fs::create_directories(dev_);
  fs::create_directories(root_.path() / "log");
  // Any node list cached by an earlier host is dropped, so the next scan reads the new roots.
  velarion_lsscsi::set_scan_roots(sys_.string(), dev_.string());
  velarion_lsscsi::free_dev_node_list();
  if (nodes_kind_ == node_kind::in_memory) {
    // The source reads nodes_ when the scanner calls it, so nodes added after construction are
    // seen. It captures this, which is why the destructor clears the source.
    velarion_lsscsi::set_dev_node_source([this](const velarion_lsscsi::dev_node_sink& take) {
      for (const auto& n : nodes_) {
        // The node's name points into the stored string. It stays valid only while nodes_ is not
        // changed.
        const velarion_lsscsi::dev_node node{n.name.c_str(), n.block ? velarion_lsscsi::BLK_DEV : velarion_lsscsi::CHR_DEV,
                                             n.maj, n.min, n.mtime};
        // The sink returning false ends the walk early.
        if (!take(node)) return;
      }
    });
  }
  // The default destination is the log file of this installation root.
  VxLogWrapper::readConfig();
  {
    std::lock_guard<std::recursive_mutex> lock(VxLogStream::properties_mtx);
    // The loggers are cleared under the properties mutex, so the assignment below starts from
    // nothing and keeps none from the previous configuration.
    VxLogStream::default_loggers_.clear();
  }
  VxLogStream::assign_loggers_according_config();
}

// Steps run in the reverse order of the constructor. The error_code overload keeps a failed
// removal from throwing out of the destructor.
fake_host::~fake_host() {
  velarion_lsscsi::set_dev_node_source({});
  velarion_lsscsi::set_scan_roots("", "");
  velarion_lsscsi::free_dev_node_list();
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

void fake_host::file(const std::string& rel, const std::string& content) const {
  const fs::path path = sys_ / rel;
  fs::create_directories(path.parent_path());
  // Truncation means writing an attribute again replaces its content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void fake_host::dir(const std::string& rel) const { fs::create_directories(sys_ / rel); }

void fake_host::link(const std::string& rel, const std::string& target) const {
  const fs::path path = sys_ / rel;
  fs::create_directories(path.parent_path());
  // create_symlink fails if the path already exists, so each link can be made only once per host.
  fs::create_symlink(target, path);
}

std::string fake_host::logical_unit(const std::string& hctl, const std::string& type, const std::string& vendor,
                                    const std::string& model, const std::string& rev) const {
  const std::string unit = "devices/host/" + hctl;
  dir(unit);
  // An empty value leaves the attribute file out entirely.
  if (!type.empty()) file(unit + "/type", type + "\n");
  if (!vendor.empty()) file(unit + "/vendor", vendor + "\n");
  if (!model.empty()) file(unit + "/model", model + "\n");
  if (!rev.empty()) file(unit + "/rev", rev + "\n");
  // The link lives at sys/bus/scsi/devices/<hctl>, so three "..": reach sys/ and then
  // devices/host/<hctl>. The class link three levels below class/ needs the same prefix.
  link("bus/scsi/devices/" + hctl, "../../../" + unit);
  link("class/scsi_device/" + hctl + "/device", "../../../" + unit);
  return unit;
}

void fake_host::vpd(const std::string& hctl, const std::string& page) const {
  file("devices/host/" + hctl + "/vpd_pg83", page);
}

void fake_host::node(const std::string& name, bool block, unsigned maj, unsigned min, std::time_t mtime) {
  if (nodes_kind_ == node_kind::in_memory) {
    nodes_.push_back({name, block, maj, min, mtime});
    return;
  }
  const fs::path path = dev_ / name;
  if (::mknod(path.c_str(), (block ? S_IFBLK : S_IFCHR) | 0600, makedev(maj, min)) != 0) {
    throw std::system_error(errno, std::generic_category(), "mknod " + path.string());
  }
  // Zero leaves the node's times as mknod set them. Otherwise both access and modification times
  // are set to mtime.
  if (mtime != 0) {
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

std::string fake_host::log_text() const {
  std::ifstream in(root_.path() / "log" / "Velarion.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string vpd_page(const std::vector<designator>& descriptors) {
  std::string list;
  for (const auto& d : descriptors) {
    // Descriptor header: protocol in the high nibble and code set in the low nibble. Next come the
    // PIV bit 0x80, the association in bits 4–5 and the type in the low nibble, then a zero byte,
    // then the one-byte length.
    list += static_cast<char>((d.protocol << 4) | (d.code_set & 0xf));
    list += static_cast<char>((d.piv ? 0x80 : 0) | ((d.assoc & 0x3) << 4) | (d.type & 0xf));
    list += '\0';
    list += static_cast<char>(d.bytes.size());
    list += d.bytes;
  }
  // Page header: a zero byte, page code 0x83, and the list length big-endian. For a single 8-byte
  // designator the list is 12 bytes, giving 00 83 00 0c.
  std::string page{'\0', static_cast<char>(0x83), static_cast<char>(list.size() >> 8),
                   static_cast<char>(list.size() & 0xff)};
  return page + list;
}

std::string hex_bytes(const std::string& hex) {
  std::string bytes;
  // Two hex digits make one byte, for example "5000" gives 0x50 0x00. A trailing odd digit is
  // dropped, and a non-hex pair makes stoi throw.
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
  return bytes;
}

// captured_ is declared first, so it already exists when std::cerr is redirected into it. The
// colour setting that was replaced is kept for the destructor.
stderr_capture::stderr_capture()
    : old_(std::cerr.rdbuf(captured_.rdbuf())),
      old_colours_(static_cast<int>(VxLogStream::console_colours_.exchange(VxDestination::ConsoleColours::Never))) {}
stderr_capture::~stderr_capture() {
  VxLogStream::console_colours_.store(static_cast<VxDestination::ConsoleColours>(old_colours_));
  std::cerr.rdbuf(old_);
}

}  // namespace vx_test
