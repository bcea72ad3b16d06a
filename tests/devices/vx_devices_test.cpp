/*
 * Runs the device inventory command and compares its JSON output with a document built here. Two
 * tests call run_devices_command in process with string streams. The VxDevices fixture starts the
 * vx_devices binary from the build directory, prepending the fake host's --sysfs and --dev roots
 * unless told not to and setting VELARION_ROOT to the host root. Cases cover type and LUN-form
 * options, hosts with no SCSI tree or an unreadable one, FIFO attributes, non-UTF-8 bytes, write
 * failures and usage errors, with exit statuses 0, 1 and 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "base/version.h"
#include "devices/devices_command.h"
#include "tests/devices/fake_host.h"
#include "tests/devices/inventory_tree.h"
#include "tests/support/process.h"

namespace {

using ::testing::HasSubstr;

// The document as the command prints it, written out independently of the
// library's writer: "/" appears as "\/".
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '/' ? std::string("\\/") : std::string(1, c);
  return out;
}

// Records list path, type, vendor, model, revision, device path, generic path and then the LUN
// text; field_of_key reorders them so the lun key comes fifth. Devices are numbered from device_1,
// each ends with version "0", and no records give "{\n}\n".
std::string document(const std::vector<std::vector<std::string>>& records) {
  static const char* const keys[] = {"scsi_path", "device_type", "vendor", "model", "lun",
                                     "revision", "device_path", "sg_device_path"};
  static const int field_of_key[] = {0, 1, 2, 3, 7, 4, 5, 6};
  std::string text = "{\n";
  for (std::size_t k = 0; k < records.size(); ++k) {
    text += "    \"device_" + std::to_string(k + 1) + "\": {\n";
    for (int f = 0; f < 8; ++f) {
      text += std::string("        \"") + keys[f] + "\": \"" + escaped(records[k][field_of_key[f]]) + "\",\n";
    }
    text += "        \"version\": \"0\"\n    }";
    // A comma separates records but never follows the last one.
    text += k + 1 < records.size() ? ",\n" : "\n";
  }
  return text + "}\n";
}

// The command in this process, with the device nodes in memory.
TEST(DevicesCommand, PrintsTheInventoryOfATree) {
  vx_test::fake_host host;
  vx_test::build_inventory(host, true);
  std::ostringstream out;
  std::ostringstream err;
  // Status and messages come back through the returned int and the err stream, so this capture
  // checks that nothing went to the process's own standard error.
  vx_test::stderr_capture logged;
  const int status = velarion_lsscsi::run_devices_command(
      {"--sysfs", host.sys().string(), "--dev", host.dev().string()}, out, err);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(), document(vx_test::expected_inventory(host.dev().string())));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(logged.text(), "");
}

// A document that could not be written used to end with exit status 0.
TEST(DevicesCommand, AnUnwrittenDocumentIsAFailure) {
  vx_test::fake_host host;
  host.logical_unit("0:0:0:0", "0");
  const std::vector<std::string> runs[] = {{"--sysfs", host.sys().string(), "--dev", host.dev().string()}, {"--help"}};
  for (const auto& arguments : runs) {
    // A stream built without a buffer starts in a bad state, so both the inventory run and --help
    // must notice their lost output and return 1.
    std::ostream nowhere(nullptr);  // every write fails
    std::ostringstream err;
    vx_test::stderr_capture logged;
    EXPECT_EQ(velarion_lsscsi::run_devices_command(arguments, nowhere, err), 1) << arguments[0];
    // The pattern admits any lowercase wording for what could not be written, so both runs match.
    EXPECT_THAT(err.str(), ::testing::MatchesRegex("vx_devices: cannot write [a-z ]+\n")) << arguments[0];
  }
}

// The program itself; real device nodes, so that one needs root.
class VxDevices : public ::testing::Test {
 protected:
  // Unless with_roots is false, the host's roots go before the caller's arguments; VELARION_ROOT
  // always points the child at the host root.
  vx_test::process_result run(std::vector<std::string> arguments, bool with_roots = true) {
    if (with_roots) {
      arguments.insert(arguments.begin(), {"--sysfs", host_.sys().string(), "--dev", host_.dev().string()});
    }
    return vx_test::run_process(vx_test::build_dir() + "/vx_devices", arguments,
                                {{{"VELARION_ROOT", host_.root().string()}}, {}});
  }
  vx_test::fake_host host_{vx_test::node_kind::real};
};

TEST_F(VxDevices, PrintsTheInventoryOfATree) {
  VX_REQUIRE_ROOT();
  vx_test::build_inventory(host_, true);
  const auto result = run({});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, document(vx_test::expected_inventory(host_.dev().string())));
  EXPECT_EQ(result.err, "");
}

// Options work both as separate words and joined by "="; each run lists only devices of the
// selected types, in tuple order.
TEST_F(VxDevices, SelectsTypesAndTheLunForm) {
  vx_test::build_inventory(host_, false);
  auto result = run({"--types", "0x20", "--lun-form", "0"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            document({{"[0:0:3:0]", "mediumx", "LIBCO", "LIB150", "0200", "-", "-", "0011223344556677"}}));
  result = run({"--types=4", "--lun-form=1"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, document({{"[0:0:1:0]", "tape", "TAPECO", "TL5-DRIVE", "G350", "-", "-", "1068000001"},
                                  {"[0:0:2:0]", "tape", "MEDIAWARE", "DRIVE 6-SAS", "35GD", "-", "-", "none"},
                                  {"[1:0:0:0]", "tape", "STREAMCO", "STREAM-7", "A3J0", "-", "-", "none"}}));
}

// A host without a SCSI subsystem (as many virtual machines are) used to
// give an empty document and exit status 1.
TEST_F(VxDevices, AHostWithoutScsiListsItsNvmeDevices) {
  // bus/pci/devices exists but bus/scsi/devices does not, which the command treats as a host
  // without SCSI: exit 0, one notice on standard error, nothing logged.
  host_.dir("bus/pci/devices");
  host_.file("class/nvme/nvme0/model", "ABC 512G\n");
  host_.file("class/nvme/nvme0/cntlid", "1\n");
  host_.dir("class/nvme/nvme0/nvme0n1");
  const auto result = run({});
  EXPECT_EQ(result.exit_status, 0);
  // The model gains "__" and the namespace id, and cntlid 1 becomes the third tuple field.
  EXPECT_EQ(result.out, document({{"[N:0:1:1]", "disk", "-", "ABC 512G__1", "-", "-", "-", "none"}}));
  EXPECT_EQ(result.err, "vx_devices: no SCSI subsystem found (no " + (host_.sys() / "bus/scsi/devices").string() +
                            "): NVMe devices only\n");
  EXPECT_EQ(host_.log_text(), "");
}

TEST_F(VxDevices, AFailedPassStillPrintsWhatWasCollected) {
  // The SCSI pass fails without stopping the NVMe pass, so the status is 1 and the NVMe record
  // still prints.
  host_.file("bus/scsi/devices", "not a directory");  // there, but cannot be read
  host_.file("class/nvme/nvme0/model", "ABC 512G\n");
  host_.file("class/nvme/nvme0/cntlid", "1\n");
  host_.dir("class/nvme/nvme0/nvme0n1");
  const auto result = run({});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, document({{"[N:0:1:1]", "disk", "-", "ABC 512G__1", "-", "-", "-", "none"}}));
  // Plain text: standard error is a pipe here, so no colour rendering.
  EXPECT_THAT(result.err, HasSubstr("Error:  scsi mid level may not be loaded!"));
  EXPECT_THAT(host_.log_text(), HasSubstr("gather_scsi_devices_info(): scsi mid level may not be loaded!"));

  // A sysfs root that is not there is no host without SCSI either.
  const auto missing = run({"--sysfs", (host_.sys() / "missing").string()}, false);
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.out, "{\n}\n");
  EXPECT_THAT(missing.err, HasSubstr("scsi mid level may not be loaded!"));
}

// A FIFO in place of an attribute used to hang the scan for ever.
TEST_F(VxDevices, AttributesThatAreFifosAreUnreadableAndNeverBlock) {
  // A FIFO with no writer makes a blocking open or read wait for ever; the ten-second limit turns
  // such a hang into a failure here.
  std::string unit = host_.logical_unit("0:0:0:0", "0", "", "DISK-A");
  host_.file(unit + "/block/sda/dev", "8:0\n");
  unit = host_.logical_unit("0:0:1:0", "", "TAPECO", "TAPE-B");
  host_.file(unit + "/tape/dev", "9:0\n");
  unit = host_.logical_unit("0:0:2:0", "0", "ATA", "DISK-C");
  host_.dir(unit + "/block/sdb");
  host_.dir("class/nvme/nvme0/nvme0n1");
  const std::vector<std::string> fifos = {"devices/host/0:0:0:0/vendor", "devices/host/0:0:1:0/type",
                                          "devices/host/0:0:2:0/block/sdb/dev", "class/nvme/nvme0/model",
                                          "class/nvme/nvme0/cntlid", "class/nvme/nvme0/nvme0n1/dev"};
  // mkfifo fails on an existing path, so this assertion also proves none of these attributes
  // existed beforehand.
  for (const auto& fifo : fifos) ASSERT_EQ(::mkfifo((host_.sys() / fifo).c_str(), 0600), 0) << fifo;

  const auto result = vx_test::run_process(
      vx_test::build_dir() + "/vx_devices", {"--sysfs", host_.sys().string(), "--dev", host_.dev().string()},
      {{{"VELARION_ROOT", host_.root().string()}}, {}}, std::chrono::seconds(10));
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Unreadable attributes show as "-", an unreadable type as "?", and an unreadable cntlid as -1
  // in the tuple; the model becomes "-" before its "__1" suffix, and the status stays 0.
  EXPECT_EQ(result.out, document({{"[0:0:0:0]", "disk", "-", "DISK-A", "0001", "-", "-", "none"},
                                  {"[0:0:1:0]", "?", "TAPECO", "TAPE-B", "0001", "-", "-", "none"},
                                  {"[0:0:2:0]", "disk", "ATA", "DISK-C", "0001", "-", "-", "none"},
                                  {"[N:0:-1:1]", "disk", "-", "-__1", "-", "-", "-", "none"}}));
}

// Bytes that are not UTF-8 in attributes and VPD names used to reach the
// document raw, so JSON parsers rejected it.
TEST_F(VxDevices, TheDocumentIsValidUtf8WithJunkInAttributesAndNames) {
  // The UTF-8 encoding of U+FFFD, which stands in for each byte that is not valid UTF-8.
  const std::string replacement = "\xef\xbf\xbd";
  // The model literal is split so the hex escape ends before "e", a hex digit that would otherwise
  // join it; the valid two-byte sequences after it must pass through unchanged.
  host_.logical_unit("0:0:0:0", "0", "\xff\xfeJUNK", "Gr\xf6\xdf" "e \xc3\xa9t\xc3\xa9", "\x80\x81");
  // An iSCSI unit named by its SCSI name string, with a byte that is no UTF-8.
  host_.vpd("0:0:0:0", vx_test::vpd_page({{3, 0, 8, std::string("iqn.2004-04.com.example:d\xe9sk\0\0\0\0", 32)},
                                          {3, 1, 8, std::string("iqn.2004-04.com.example,t,0x1\0\0\0", 32), true, 5}}));
  host_.logical_unit("0:0:1:0", "1", "TAPECO", "TAPE");
  host_.vpd("0:0:1:0", vx_test::vpd_page({{2, 0, 1, "TAPECO  TAPE    \xa0\xa1SERIAL"}}));
  const auto result = run({});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  boost::system::error_code error;
  // Parsing with an error code instead of exceptions lets the failure message show the raw output.
  const boost::json::value parsed = boost::json::parse(result.out, error);
  ASSERT_FALSE(error) << error.message() << "\n" << result.out;
  const auto& disk = parsed.as_object().at("device_1").as_object();
  EXPECT_EQ(disk.at("vendor").as_string(), replacement + replacement + "JUNK");
  EXPECT_EQ(disk.at("model").as_string(), "Gr" + replacement + replacement + "e \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(disk.at("revision").as_string(), replacement + replacement);
  // The NUL bytes filling the rest of the 32-byte name field do not reach the text.
  EXPECT_EQ(disk.at("lun").as_string(), "iqn.2004-04.com.example:d" + replacement + "sk");
  const auto& tape = parsed.as_object().at("device_2").as_object();
  // Runs of spaces shrink to one each, and the text gains a "t10." prefix.
  EXPECT_EQ(tape.at("lun").as_string(), "t10.TAPECO TAPE " + replacement + replacement + "SERIAL");
}

TEST_F(VxDevices, AFullStandardOutputIsAFailure) {
  host_.logical_unit("0:0:0:0", "0");
  // The shell execs the binary with standard output on /dev/full, where every write fails with
  // ENOSPC; "$0" receives the binary path, the first word after the script.
  const auto result = vx_test::run_process(
      "/bin/sh", {"-c", "exec \"$0\" \"$@\" >/dev/full", vx_test::build_dir() + "/vx_devices", "--sysfs",
                  host_.sys().string(), "--dev", host_.dev().string()},
      {{{"VELARION_ROOT", host_.root().string()}}, {}});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "vx_devices: cannot write the document: No space left on device\n");
}

TEST_F(VxDevices, UsageErrorsAndHelp) {
  // Run without the fake roots so only these arguments matter: an unknown option, bad or missing
  // masks, "0x" with no digits, 4294967296 (2^32), an empty --sysfs, a stray word, and values
  // given to --help and --version.
  const std::vector<std::vector<std::string>> wrong = {
      {"--bogus"}, {"--types", "abc"}, {"--types"}, {"--lun-form", "-1"}, {"--types", "0x"},
      {"--types", "4294967296"}, {"--sysfs", ""}, {"extra"}, {"--help=yes"}, {"--version=1"},
  };
  for (const auto& arguments : wrong) {
    const auto result = run(arguments, false);
    // Usage errors exit 2 with nothing on standard output, apart from runtime failures, which exit
    // 1.
    EXPECT_EQ(result.exit_status, 2) << arguments[0];
    EXPECT_EQ(result.out, "") << arguments[0];
    EXPECT_THAT(result.err, HasSubstr("Usage: vx_devices [--sysfs DIR] [--dev DIR] [--types MASK] [--lun-form N]"));
  }
  // Help goes to standard output with status 0, unlike the usage text printed for errors.
  for (const char* help : {"-h", "--help"}) {
    const auto result = run({help}, false);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_THAT(result.out, HasSubstr("Usage: vx_devices"));
    EXPECT_THAT(result.out, HasSubstr("--version"));
    EXPECT_EQ(result.err, "");
  }
  const auto version = run({"--version"}, false);
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "vx_devices " + velarion::version_current_string + "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
