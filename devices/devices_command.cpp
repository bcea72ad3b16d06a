/*
 * Builds the vx_devices command. parse_devices_options turns the arguments into devices_options or
 * a reason. run_devices_command sends a usage error to `err` with status 2 and answers help or
 * version directly. Otherwise it points the scanner's paths at the chosen roots, checks for the
 * SCSI subsystem, runs the collector and prints the JSON document. write_out is the single exit
 * for everything meant for `out`, so a stream that failed turns into status 1.
 */
#include "devices/devices_command.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "base/version.h"
#include "devices/device_json.h"
#include "devices/lsscsi_types.h"
#include "devices/scan_log.h"
#include "devices/scan_roots.h"
#include "devices/scsi_collector.h"

namespace velarion_lsscsi {

namespace {

// Every character is checked before strtoull runs, so signs, blanks and trailing text that
// strtoull would accept are refused. "0x" counts as a prefix only when more follows, so "0x" alone
// is read as decimal and fails on 'x'. Example: "0x40" gives 64 and "64" gives 64. On failure
// `value` is left untouched.
bool parse_number(const std::string& text, std::uint32_t& value) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty()) return false;
  for (const char c : digits) {
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)))) {
      return false;
    }
  }
  // Cleared first so that ERANGE can only come from this conversion.
  errno = 0;
  const unsigned long long number = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  // Values that fit unsigned long long but not 32 bits are refused too: "4294967296" fails,
  // "4294967295" passes.
  if (errno == ERANGE || number > UINT32_MAX) return false;
  value = static_cast<std::uint32_t>(number);
  return true;
}

// Writes `text` to `out` and returns `status`, or 1 after one line on `err`
// when it could not be written: a document that never arrived is a failure.
int write_out(std::ostream& out, std::ostream& err, const std::string& text, const char* what, int status) {
  // errno is cleared so that the message names a cause only when this write set one; a failed
  // stream with errno 0 gets the bare line.
  errno = 0;
  out << text;
  out.flush();
  if (out) return status;
  const int error = errno;
  err << "vx_devices: cannot write " << what << (error != 0 ? std::string(": ") + std::strerror(error) : "") << "\n";
  err.flush();
  return 1;
}

}  // namespace

std::string devices_usage() {
  return "Usage: vx_devices [--sysfs DIR] [--dev DIR] [--types MASK] [--lun-form N]\n"
         "       vx_devices -h | --help | --version\n"
         "Prints the SCSI and NVMe devices of this host as a JSON document.\n"
         "  --sysfs DIR     read sysfs below DIR instead of /sys\n"
         "  --dev DIR       look for device nodes in DIR instead of /dev\n"
         "  --types MASK    0x01 all (default), 0x02 disks, 0x04 tapes, 0x20 medium changers,\n"
         "                  0x40 storage arrays; decimal or 0x hexadecimal\n"
         "  --lun-form N    0 LU name without its prefix, 1 the part after the model,\n"
         "                  2 unchanged (default)\n"
         "  -h, --help      print this help\n"
         "  --version       print the program name and version\n";
}

std::string devices_version() { return "vx_devices " + velarion::version_current_string + "\n"; }

// Later options overwrite earlier ones, and --help and --version may both be set. Example:
// "--types=0x02 --types 4" leaves types at 4.
std::optional<devices_options> parse_devices_options(const std::vector<std::string>& arguments, std::string& error) {
  devices_options options;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    std::string option = arguments[k];
    std::optional<std::string> value;
    const std::size_t equals = option.find('=');
    // Only arguments that begin with "--" are split at "=". So "--dev=/x" gives option "--dev"
    // with value "/x", while "-h=1" stays whole and is reported as unknown.
    if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.erase(equals);
    }
    if (option == "-h" || option == "--help" || option == "--version") {
      if (value) {
        error = "option " + option + " takes no value";
        return std::nullopt;
      }
      (option == "--version" ? options.version : options.help) = true;
      continue;
    }
    if (option != "--sysfs" && option != "--dev" && option != "--types" && option != "--lun-form") {
      // The original argument is quoted, including any "=value" part.
      error = "unknown option: " + arguments[k];
      return std::nullopt;
    }
    if (!value) {
      if (k + 1 == arguments.size()) {
        error = "option " + option + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken as the value even if it looks like an option: "--dev --help"
      // sets dev to "--help".
      value = arguments[++k];
    }
    if (option == "--sysfs" || option == "--dev") {
      // "--sysfs=" yields an empty value, which this refuses; an empty field in devices_options
      // means the default root.
      if (value->empty()) {
        error = "option " + option + " needs a directory";
        return std::nullopt;
      }
      (option == "--sysfs" ? options.sysfs : options.dev) = *value;
    } else if (!parse_number(*value, option == "--types" ? options.types : options.lun_form)) {
      error = "option " + option + " needs a decimal or 0x-hexadecimal number, not \"" + *value + "\"";
      return std::nullopt;
    }
  }
  return options;
}

int run_devices_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<devices_options> options = parse_devices_options(arguments, error);
  if (!options) {
    err << "vx_devices: " << error << "\n" << devices_usage();
    return 2;
  }
  // Help is checked before version, so with both set only the usage is printed.
  if (options->help) return write_out(out, err, devices_usage(), "the usage", 0);
  if (options->version) return write_out(out, err, devices_version(), "the version", 0);
  // Standard output carries the document alone.
  const scoped_scan_console console(err);
  // Must precede scsi_subsystem_missing and the collection, which build their paths from these
  // roots.
  set_scan_roots(options->sysfs, options->dev);
  // No SCSI subsystem means no SCSI devices, not a failed scan.
  const bool without_scsi = scsi_subsystem_missing();
  if (without_scsi) {
    err << "vx_devices: no SCSI subsystem found (no " << sysfs_root() << bus_scsi_devs << "): NVMe devices only\n";
  }
  scsi_collector collector;
  const int collected =
      collector.collect(without_scsi ? scsi_collector::passes::nvme_only : scsi_collector::passes::scsi_and_nvme);
  // A failed pass still prints the document; the pass result only changes the exit status to 1,
  // and a failed write overrides it with 1 as well.
  return write_out(out, err, get_json(collector.devices(options->types, options->lun_form)), "the document",
                   collected == 0 ? 0 : 1);
}

}  // namespace velarion_lsscsi
