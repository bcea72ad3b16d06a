// collect() on synthetic sysfs trees of 5,000 and 10,000 logical units with
// 20,000 nodes in the device directory, against a baseline that only opens
// and reads every attribute file the scan reads, in the same run: rounds of
// interleaved runs (the order reversed every other round), medians reported.
//
//   devices_bench [--rounds N] [--units N] [--dir DIR] [--keep 1]   (needs root: mknod)
//
// The trees are built (outside the clock) in DIR, by default below /dev/shm
// when it exists: memory-backed like sysfs, and quick to fill.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "devices/dev_nodes.h"
#include "devices/scan_roots.h"
#include "devices/scsi_collector.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// The number of units in the full tree; the half tree gets half as many. --units rounds the value
// down to an even number so the half is whole.
int full_units = 10000;

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Checking the stream after the write catches both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string naa_page(int n) {
  // A fixed header followed by an 8-byte number written most significant byte first; adding n
  // gives every unit its own identifier.
  std::string page{'\0', static_cast<char>(0x83), '\0', 12, 0x01, 0x03, '\0', 8};
  const unsigned long long naa = 0x5000c50000000000ULL + static_cast<unsigned long long>(n);
  for (int k = 7; k >= 0; --k) page += static_cast<char>((naa >> (8 * k)) & 0xff);
  return page;
}

// One logical unit: every tenth a tape (through "tape"), the others disks
// (through block/<disk>); each with its generic device. Returns the files
// that the scan reads, in its order, for the baseline.
std::vector<std::string> make_unit(const fs::path& sys, int n) {
  // n = 12345 gives host12 and the name 12:0:345:0, so every unit's name is unique.
  const std::string hctl = std::to_string(n / 1000) + ":0:" + std::to_string(n % 1000) + ":0";
  const fs::path unit = sys / "devices" / ("host" + std::to_string(n / 1000)) / hctl;
  // Every unit whose n ends in 9 is a tape: 1,000 of 10,000 units.
  const bool tape = n % 10 == 9;
  fs::create_directories(unit / ("scsi_generic/sg" + std::to_string(n)));
  write_file(unit / "type", tape ? "1\n" : "0\n");
  write_file(unit / "vendor", "VENDOR  \n");
  write_file(unit / "model", "MODEL " + std::to_string(n % 97) + "\n");
  write_file(unit / "rev", "0001\n");
  write_file(unit / "vpd_pg83", naa_page(n));
  write_file(unit / "scsi_generic" / ("sg" + std::to_string(n)) / "dev", "21:" + std::to_string(n) + "\n");
  fs::create_symlink("scsi_generic/sg" + std::to_string(n), unit / "generic");
  fs::path upper;
  if (tape) {
    upper = sys / "class/scsi_tape" / ("st" + std::to_string(n));
    fs::create_directories(upper);
    write_file(upper / "dev", "9:" + std::to_string(n) + "\n");
    fs::create_symlink(upper, unit / "tape");
  } else {
    upper = unit / "block" / ("sd" + std::to_string(n));
    fs::create_directories(upper);
    write_file(upper / "dev", "8:" + std::to_string(n) + "\n");
  }
  // The bus and class entries are symlinks back to the unit, so its files can be reached through
  // several paths.
  fs::create_symlink(unit, sys / "bus/scsi/devices" / hctl);
  fs::create_directories(sys / "class/scsi_device" / hctl);
  fs::create_symlink(unit, sys / "class/scsi_device" / hctl / "device");

  // The baseline opens the files through the same bus and class symlinks, so it pays the same path
  // resolution.
  const std::string via_bus = (sys / "bus/scsi/devices" / hctl).string() + "/";
  return {via_bus + "type",
          via_bus + "vendor",
          via_bus + "model",
          via_bus + "rev",
          (upper / "dev").string(),
          (unit / "scsi_generic" / ("sg" + std::to_string(n)) / "dev").string(),
          (sys / "class/scsi_device" / hctl / "device/vpd_pg83").string()};
}

std::vector<std::string> make_tree(const fs::path& sys, int units) {
  fs::create_directories(sys / "bus/scsi/devices");
  std::vector<std::string> files;
  for (int n = 0; n < units; ++n) {
    auto unit = make_unit(sys, n);
    files.insert(files.end(), unit.begin(), unit.end());
  }
  return files;
}

void make_nodes(const fs::path& dev) {
  fs::create_directories(dev);
  // Nodes are made for every unit of the full tree, so the half run searches the same directory of
  // 2 × full_units nodes with only half the units.
  for (int n = 0; n < full_units; ++n) {
    const bool tape = n % 10 == 9;
    const fs::path upper = dev / ((tape ? "st" : "sd") + std::to_string(n));
    const fs::path sg = dev / ("sg" + std::to_string(n));
    // Disks get block nodes with major 8, tapes character nodes with major 9 and generic devices
    // character nodes with major 21, each with minor n. These match the dev files that make_unit
    // writes.
    if (::mknod(upper.c_str(), (tape ? S_IFCHR : S_IFBLK) | 0600, makedev(tape ? 9 : 8, n)) != 0 ||
        ::mknod(sg.c_str(), S_IFCHR | 0600, makedev(21, n)) != 0) {
      throw std::runtime_error("mknod failed (needs root): " + upper.string());
    }
  }
}

double collect_seconds(const fs::path& sys, const fs::path& dev, std::size_t expected) {
  // The scan roots are set again before every collection, because the half and full runs
  // alternate.
  velarion_lsscsi::set_scan_roots(sys.string(), dev.string());
  velarion_lsscsi::scsi_collector collector;
  const auto start = clock_type::now();
  collector.collect();
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  if (collector.devices(0x01, 2).size() != expected) throw std::runtime_error("wrong number of records");
  return seconds;
}

double baseline_seconds(const std::vector<std::string>& files) {
  // 512 bytes is more than any file make_unit writes, so one read covers each file whole.
  char buf[512];
  const auto start = clock_type::now();
  for (const auto& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file);
    // An empty read counts as a failure, since every listed file was written with content.
    if (::read(fd, buf, sizeof buf) <= 0) throw std::runtime_error("cannot read " + file);
    ::close(fd);
  }
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// What the lookups of one collection would cost as walks of the node list,
// with the same winner rule, for comparison with the index.
double linear_lookups_seconds(int units) {
  const auto start = clock_type::now();
  std::size_t found = 0;
  for (int n = 0; n < units; ++n) {
    const bool tape = n % 10 == 9;
    // Two keys of {major, minor, type} per unit, the upper node and the generic node; the type is
    // 1 exactly where make_nodes made a character node.
    const int keys[2][3] = {{tape ? 9 : 8, n, tape ? 1 : 0}, {21, n, 1}};
    for (const auto& key : keys) {
      const velarion_lsscsi::dev_node_entry* winner = nullptr;
      for (auto* block = velarion_lsscsi::dev_node_listhead(); block; block = block->next) {
        for (int k = 0; k < block->count; ++k) {
          const auto& e = block->nodes[k];
          // Among entries with equal keys the newest mtime wins, so the whole list is walked even
          // after a match.
          if (e.maj == key[0] && e.min == key[1] && e.type == key[2] && (!winner || e.mtime > winner->mtime)) {
            winner = &e;
          }
        }
      }
      found += winner != nullptr;
    }
  }
  // Both keys of every unit must find a node, or the walk would be timing an incomplete search.
  if (found != 2 * static_cast<std::size_t>(units)) throw std::runtime_error("linear walk missed nodes");
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  bool keep = false;
  fs::path work = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  work /= "vx_devices_bench";
  // Options come as name-value pairs; an unknown name is ignored.
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string option = argv[k];
    if (option == "--rounds") rounds = std::atoi(argv[k + 1]);
    else if (option == "--units") full_units = std::atoi(argv[k + 1]) / 2 * 2;
    else if (option == "--dir") work = fs::path(argv[k + 1]) / "vx_devices_bench";
    else if (option == "--keep") keep = std::string(argv[k + 1]) == "1";
  }
  // argc is even exactly when a name is missing its value.
  if (rounds < 1 || full_units < 2 || argc % 2 == 0) {
    std::cerr << "usage: devices_bench [--rounds N] [--units N] [--dir DIR] [--keep 1]\n";
    return 2;
  }
  try {
    // Removes any trees left over from an earlier run with --keep before building new ones.
    fs::remove_all(work);
    fs::create_directories(work / "root/log");
    ::setenv("VELARION_ROOT", (work / "root").c_str(), 1);
    std::cerr << "building the trees in " << work << " ...\n";
    const auto half_files = make_tree(work / "half", full_units / 2);
    const auto full_files = make_tree(work / "full", full_units);
    make_nodes(work / "dev");

    const fs::path dev = work / "dev";
    std::vector<std::function<void()>> runs;
    std::vector<double> half, full, base_half, base_full;
    runs.push_back([&] { half.push_back(collect_seconds(work / "half", dev, full_units / 2)); });
    runs.push_back([&] { full.push_back(collect_seconds(work / "full", dev, full_units)); });
    runs.push_back([&] { base_half.push_back(baseline_seconds(half_files)); });
    runs.push_back([&] { base_full.push_back(baseline_seconds(full_files)); });

    // The warm-up round loads the trees and caches once; its timings are cleared before the
    // measured rounds begin.
    for (auto& run : runs) run();  // warm-up, not counted
    half.clear(), full.clear(), base_half.clear(), base_full.clear();
    for (int round = 0; round < rounds; ++round) {
      if (round % 2 == 0) {
        for (auto& run : runs) run();
      } else {
        // Odd rounds run the four runs in reverse order, so no run always comes first or last.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) (*it)();
      }
    }

    const double h = median(half), f = median(full), bh = median(base_half), bf = median(base_full);
    std::printf("devices_bench: %d rounds, %d nodes in the device directory, medians\n", rounds, 2 * full_units);
    std::printf("%-8s %12s %12s %16s\n", "units", "collect ms", "baseline ms", "collect/baseline");
    std::printf("%-8d %12.1f %12.1f %16.2f\n", full_units / 2, h * 1e3, bh * 1e3, h / bh);
    std::printf("%-8d %12.1f %12.1f %16.2f\n", full_units, f * 1e3, bf * 1e3, f / bf);
    // full/half near 2 means the cost grows linearly with the number of units while the node
    // directory stays the same size.
    std::printf("full/half: collect %.2f, baseline %.2f\n", f / h, bf / bh);
    velarion_lsscsi::set_scan_roots((work / "full").string(), dev.string());
    // Fills the node list that linear_lookups_seconds walks; it is freed right after the walk.
    velarion_lsscsi::collect_dev_nodes();
    std::printf("for comparison, the %d node lookups of %d units as list walks: %.1f ms\n", 2 * full_units,
                full_units, linear_lookups_seconds(full_units) * 1e3);
    velarion_lsscsi::free_dev_node_list();
    if (!keep) fs::remove_all(work);
  } catch (const std::exception& e) {
    // Any failure, including mknod run without root, exits with status 2, the same as a usage
    // error.
    std::cerr << "devices_bench: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
