// Stages of a large payload, measured apart from the tool so that the end to
// end run of vx_command can be compared with the two stages the design
// itself requires:
//   payload_bench generate <kind> <count> <file>   write the archive body
//   payload_bench decode <kind> <file>             Boost's text_iarchive alone
//   payload_bench document <kind> <file>           the result document alone
// Kinds: catalog, file_listing, ext_lsscsi. Timings go to standard output in
// seconds; only the measured stage is inside the clock.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/ptree_serialization.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include "cli/jsoncomposing.h"
#include "tests/oracle/vxm_payloads.h"
#include "replies/reply_interpretation.h"

namespace {

using boost::property_tree::ptree;
using seconds = std::chrono::duration<double>;

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot be opened");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

template <class T>
void write_archive(const T& value, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  boost::archive::text_oarchive archive(file);
  archive << value;
}

vx_lsscsi device(const std::string& path, const std::string& type, std::size_t n) {
  vx_lsscsi record;
  record.set(path, type, "VENDOR", "MODEL-" + std::to_string(n % 97), "1.0",
             "/dev/st" + std::to_string(n), "/dev/sg" + std::to_string(n), "LUN" + std::to_string(n));
  return record;
}

void generate(const std::string& kind, std::size_t count, const std::string& path) {
  if (kind == "catalog") {
    std::vector<serialized_path> catalog;
    catalog.reserve(count + 1);
    catalog.push_back({"/data/projects", 0});
    for (std::size_t i = 0; i < count; ++i) {
      catalog.push_back({"/data/projects/client-" + std::to_string(i % 1000) + "/file-" +
                             std::to_string(i) + ".bin",
                         0});
    }
    write_archive(catalog, path);
  } else if (kind == "file_listing") {
    ptree files;
    for (std::size_t i = 0; i < count; ++i) {
      ptree file;
      file.put("filename", "/home/user/documents/report-" + std::to_string(i) + ".odt");
      file.put("owner", "user");
      file.put("size", std::to_string(1000 + i));
      file.put("date", "2026-12-01");
      file.put("time", "10:15:00");
      file.put("permissions", "rw-r--r--");
      files.push_back({std::to_string(i), file});
    }
    ptree root;
    root.add_child("Files", files);
    write_archive(root, path);
  } else if (kind == "ext_lsscsi") {
    std::vector<vx_ext_lsscsi> changers(count);
    for (std::size_t i = 0; i < count; ++i) {
      changers[i].Get_medium() = device("[" + std::to_string(i) + ":0:0:0]", "mediumx", i);
      for (int d = 0; d < 4; ++d) {
        changers[i].Get_drives()[std::to_string(d)] =
            device("[" + std::to_string(i) + ":0:" + std::to_string(d + 1) + ":0]", "tape", i * 4 + d);
      }
    }
    write_archive(changers, path);
  } else {
    throw std::runtime_error("unknown kind " + kind);
  }
}

const char* keyword_of(const std::string& kind) {
  if (kind == "catalog") return "LOOK CATALOG";
  if (kind == "file_listing") return "SEND FILE LISTING";
  if (kind == "ext_lsscsi") return "SEND REQUESTED EXT LSSCSI";
  throw std::runtime_error("unknown kind " + kind);
}

// Decodes `bytes` with Boost's own text input archive into the member that
// `kind` fills; returns the time the decoding took.
seconds decode_into(const std::string& kind, const std::string& bytes, vxm_payloads& payloads) {
  std::istringstream in(bytes);
  const auto start = std::chrono::steady_clock::now();
  boost::archive::text_iarchive archive(in);
  if (kind == "catalog") archive >> payloads.catalog;
  else if (kind == "file_listing") archive >> payloads.file_listing;
  else archive >> payloads.ext_lsscsi_devices;
  return std::chrono::steady_clock::now() - start;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 5) {
      generate(argv[2], std::strtoull(argv[3], nullptr, 10), argv[4]);
      return 0;
    }
    if ((mode == "decode" || mode == "document") && argc == 4) {
      const std::string kind = argv[2];
      std::string bytes = read_file(argv[3]);
      vxm_payloads payloads;
      const seconds decoding = decode_into(kind, bytes, payloads);
      if (mode == "decode") {
        std::printf("%.3f\n", decoding.count());
        return 0;
      }
      std::string().swap(bytes);
      VXGUI::ResultPair pair = VXGUI::interpretReply(keyword_of(kind), "REQUEST", payloads);
      payloads = vxm_payloads();
      const auto start = std::chrono::steady_clock::now();
      const std::string text = VXGUI::composeJsonFromResultPair(std::move(pair));
      const seconds document = std::chrono::steady_clock::now() - start;
      std::printf("%.3f\n", document.count());
      return text.empty() ? 1 : 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "payload_bench: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "usage: payload_bench generate <kind> <count> <file> | decode <kind> <file> | "
               "document <kind> <file>\n";
  return 2;
}
