#include "tests/devices/inventory_tree.h"

namespace vx_test {

namespace {

const std::string model40 = "FLASHCO NV512-0000 ABCDEFGHIJKLMNOPQRSTU";
const std::string naa8 = "5000c500a1b2c3d4";

// A sysfs class device directory with its "dev" attribute.
void class_device(const fake_host& host, const std::string& rel, const std::string& numbers) {
  host.file(rel + "/dev", numbers + "\n");
}

}  // namespace

void build_inventory(fake_host& host, bool with_nodes) {
  // Entries of the SCSI bus directory that are not logical units.
  host.dir("bus/scsi/devices/host0");
  host.dir("bus/scsi/devices/target0:0:0");

  // A disk through block/sda and the generic link.
  std::string unit = host.logical_unit("0:0:0:0", "0", "ATA     ", "DK1000-AB12", "CC43");
  class_device(host, unit + "/block/sda", "8:0");
  class_device(host, unit + "/scsi_generic/sg0", "21:0");
  host.link(unit + "/generic", "scsi_generic/sg0");
  host.vpd("0:0:0:0", vpd_page({{1, 0, 3, hex_bytes(naa8)}}));

  // A tape through scsi_tape:st0 and an old-style scsi_generic:sg1 link.
  unit = host.logical_unit("0:0:1:0", "1", "TAPECO", "TL5-DRIVE", "G350");
  class_device(host, "class/scsi_tape/st0", "9:0");
  class_device(host, "class/scsi_generic/sg1", "21:1");
  host.link(unit + "/scsi_tape:st0", "../../../class/scsi_tape/st0");
  host.link(unit + "/scsi_generic:sg1", "../../../class/scsi_generic/sg1");
  host.vpd("0:0:1:0", vpd_page({{2, 0, 1, "TAPECO  TL5-DRIVE       1068000001"}}));

  // A tape through "tape".
  unit = host.logical_unit("0:0:2:0", "1", "MEDIAWARE", "DRIVE 6-SAS", "35GD");
  class_device(host, "class/scsi_tape/st1", "9:1");
  class_device(host, unit + "/scsi_generic/sg2", "21:2");
  host.link(unit + "/tape", "../../../class/scsi_tape/st1");
  host.link(unit + "/generic", "scsi_generic/sg2");

  // A medium changer through scsi_changer.
  unit = host.logical_unit("0:0:3:0", "8", "LIBCO", "LIB150", "0200");
  class_device(host, unit + "/scsi_changer/sch0", "86:0");
  class_device(host, unit + "/scsi_generic/sg3", "21:3");
  host.link(unit + "/generic", "scsi_generic/sg3");
  host.vpd("0:0:3:0", vpd_page({{1, 0, 2, hex_bytes("0011223344556677")}}));

  // A storage array with only a generic device; sorts after 0:0:3:0.
  unit = host.logical_unit("0:0:10:0", "12", "ARRAYCO", "ARRAY LUN", "9800");
  class_device(host, unit + "/scsi_generic/sg4", "21:4");
  host.link(unit + "/generic", "scsi_generic/sg4");

  // A tape whose only candidate is scsi_tape:st0a: no upper-level device.
  unit = host.logical_unit("1:0:0:0", "1", "STREAMCO", "STREAM-7", "A3J0");
  host.link(unit + "/scsi_tape:st0a", "../../../class/scsi_tape/st0");

  // Types out of range, not a number and unreadable; no vendor.
  host.logical_unit("2:0:0:0", "40");
  host.logical_unit("2:0:1:0", "abc");
  host.logical_unit("2:0:2:0", "", "", "X", "");
  // A cd/dvd with its trailing blank.
  host.logical_unit("2:0:3:0", "5", "OPTICO", "DVD RW 24X", "LG00");

  // NVMe: nvme0 with two namespaces and a model that fills its 40
  // characters; nvme1 with one; nvme10 without a readable model; a name
  // that is no controller.
  host.file("class/nvme/nvme0/model", model40 + "\n");
  host.file("class/nvme/nvme0/cntlid", "2\n");
  class_device(host, "class/nvme/nvme0/nvme0n12", "259:2");
  class_device(host, "class/nvme/nvme0/nvme0n2", "259:1");
  host.file("class/nvme/nvme1/model", "ABC 512G                                \n");
  host.file("class/nvme/nvme1/cntlid", "1\n");
  class_device(host, "class/nvme/nvme1/nvme1n1", "259:0");
  host.file("class/nvme/nvme10/cntlid", "7\n");
  class_device(host, "class/nvme/nvme10/nvme10n1", "259:3");
  host.dir("class/nvme/nvme-fabrics");

  if (!with_nodes) return;
  host.node("sda", true, 8, 0);
  host.node("st0", false, 9, 0);
  host.node("st1", false, 9, 1);
  host.node("sch0", false, 86, 0);
  for (unsigned k = 0; k < 5; ++k) host.node("sg" + std::to_string(k), false, 21, k);
  host.node("nvme1n1", true, 259, 0);
  host.node("nvme0n2", true, 259, 1);
  host.node("nvme0n12", true, 259, 2);
  host.node("nvme10n1", true, 259, 3);
  host.node("nvme0", false, 240, 0);
}

std::vector<std::vector<std::string>> expected_inventory(const std::string& dev) {
  const std::string d = dev + "/";
  return {
      {"[0:0:0:0]", "disk", "ATA", "DK1000-AB12", "CC43", d + "sda", d + "sg0", "naa." + naa8},
      {"[0:0:1:0]", "tape", "TAPECO", "TL5-DRIVE", "G350", d + "st0", d + "sg1", "t10.TAPECO TL5-DRIVE 1068000001"},
      {"[0:0:2:0]", "tape", "MEDIAWARE", "DRIVE 6-SAS", "35GD", d + "st1", d + "sg2", "none"},
      {"[0:0:3:0]", "mediumx", "LIBCO", "LIB150", "0200", d + "sch0", d + "sg3", "eui.0011223344556677"},
      {"[0:0:10:0]", "storage", "ARRAYCO", "ARRAY LUN", "9800", "-", d + "sg4", "none"},
      {"[1:0:0:0]", "tape", "STREAMCO", "STREAM-7", "A3J0", "-", "-", "none"},
      {"[2:0:0:0]", "???", "VENDOR", "MODEL", "0001", "-", "-", "none"},
      {"[2:0:1:0]", "??", "VENDOR", "MODEL", "0001", "-", "-", "none"},
      {"[2:0:2:0]", "?", "-", "X", "-", "-", "-", "none"},
      {"[2:0:3:0]", "cd/dvd ", "OPTICO", "DVD RW 24X", "LG00", "-", "-", "none"},
      {"[N:0:2:2]", "disk", "-", model40.substr(0, 38) + "__2", "-", d + "nvme0n2", "-", "none"},
      {"[N:0:2:12]", "disk", "-", model40.substr(0, 37) + "__12", "-", d + "nvme0n12", "-", "none"},
      {"[N:1:1:1]", "disk", "-", "ABC 512G__1", "-", d + "nvme1n1", "-", "none"},
      {"[N:10:7:1]", "disk", "-", "-__1", "-", d + "nvme10n1", "-", "none"},
  };
}

}  // namespace vx_test
