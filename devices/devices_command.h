#pragma once
// The vx_devices command: prints the host's device inventory as the JSON
// document of device_json.h.
//
//   vx_devices [--sysfs DIR] [--dev DIR] [--types MASK] [--lun-form N]
//   vx_devices -h | --help | --version

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velarion_lsscsi {

struct devices_options {
  std::string sysfs;  // empty: "/sys"
  std::string dev;    // empty: "/dev"
  std::uint32_t types = 0x01;
  std::uint32_t lun_form = 2;
  bool help = false;
  bool version = false;
};

// The options of `arguments` (without the program name); nullopt, with the
// reason in `error`, for an unknown option, a missing value, or a mask or
// form that is not a decimal or 0x-hexadecimal 32-bit number.
std::optional<devices_options> parse_devices_options(const std::vector<std::string>& arguments, std::string& error);

std::string devices_usage();
// The program's name and the installation's version, one line.
std::string devices_version();

// Runs the command (--help prints the usage, --version the version line,
// both on `out`): 0 after a complete collection, 1 when a pass failed
// (the document is printed all the same) or when what belongs on `out`
// could not be written (one line on `err`), 2 for a usage error (usage on
// `err`, nothing on `out`). `out` carries the document alone: the scanner's
// console messages go to `err` while the command runs.
int run_devices_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace velarion_lsscsi
