#pragma once
// Helpers shared by the payload tests: archives written exactly as the
// server writes them (the frame writer), the payload types read back through
// the in-place reader, field views of the records, and a child process under
// an address-space limit for the hostile bodies.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "channel/payload_framing.h"
#include "records/archive_reader.h"
#include "records/payload_reading.h"
#include "tests/oracle/payload_decoding.h"
#include "tests/oracle/vxm_payloads.h"

namespace vx_test {

using ptree = boost::property_tree::ptree;
using text_list = std::vector<std::string>;
using text_pair_list = std::vector<std::pair<std::string, std::string>>;
using catalogue = std::vector<serialized_path>;
using device_list = std::vector<vx_lsscsi>;
using changer_list = std::vector<vx_ext_lsscsi>;

// The body a server sends for `value` (its archive ends with a newline).
template <class T>
std::string write_archive(const T& value) {
  return vx_channel::frame_payload(value).body;
}

// `body` loaded into the record types by Boost's archive (bounded as the
// client used to load it).
template <class T>
T decode(const std::string& body) {
  T value{};
  archive_oracle::decode_payload(body.data(), body.size(), value);
  return value;
}

inline std::vector<std::string> fields(const vx_lsscsi& d) {
  return {d.scsi_path(), d.device_type(), d.vendor(),         d.model(),
          d.revision(),  d.device_path(), d.sg_device_path(), d.lun()};
}

inline vx_lsscsi device(const std::string& id) {
  vx_lsscsi d;
  d.set("[" + id + ":0:0:0]", "tape", "VEND", "MODEL " + id, "0100", "/dev/st" + id,
        "/dev/sg" + id, "lun " + id);
  return d;
}

// The kind of archive each payload type is.
template <class T>
constexpr vx_wire::payload_kind kind_of_type() {
  if constexpr (std::is_same_v<T, ptree>) return vx_wire::payload_kind::tree;
  else if constexpr (std::is_same_v<T, text_list>) return vx_wire::payload_kind::texts;
  else if constexpr (std::is_same_v<T, std::string>) return vx_wire::payload_kind::text;
  else if constexpr (std::is_same_v<T, text_pair_list>) return vx_wire::payload_kind::text_pairs;
  else if constexpr (std::is_same_v<T, catalogue>) return vx_wire::payload_kind::paths;
  else if constexpr (std::is_same_v<T, device_list>) return vx_wire::payload_kind::devices;
  else return vx_wire::payload_kind::changers;
}

namespace detail {
inline vx_lsscsi record_of(const vx_wire::device_texts& t) {
  vx_lsscsi d;
  d.set(std::string(t.texts[0]), std::string(t.texts[1]), std::string(t.texts[2]), std::string(t.texts[3]),
        std::string(t.texts[4]), std::string(t.texts[5]), std::string(t.texts[6]), std::string(t.texts[7]));
  return d;
}

// Rebuilds a property tree from the reader's events.
struct tree_builder {
  std::vector<ptree*> open;
  std::vector<std::string> keys;
  ptree root;
  tree_builder() { open.push_back(&root); }
  void children(std::size_t) {}
  void enter(std::string_view key) {
    ptree& child = open.back()->push_back({std::string(key), ptree()})->second;
    open.push_back(&child);
  }
  void leave(std::string_view data) {
    open.back()->data() = std::string(data);
    open.pop_back();
  }
};

struct changer_builder {
  changer_list changers;
  void medium(const vx_wire::device_texts& t) {
    changers.emplace_back();
    changers.back().Get_medium() = record_of(t);
  }
  void drive(std::string_view key, const vx_wire::device_texts& t, std::size_t) {
    changers.back().Get_drives().insert({std::string(key), record_of(t)});
  }
  void end_of_changer() {}
};
}  // namespace detail

// A body read back through the in-place reader into the payload type, as the
// client's rows see it; the reader must then be at the end of the archive.
template <class T>
T read_back(const std::string& body) {
  vx_wire::archive_reader in(body);
  T value{};
  if constexpr (std::is_same_v<T, ptree>) {
    detail::tree_builder tree;
    vx_wire::read_tree(in, tree);
    value = tree.root;
  } else if constexpr (std::is_same_v<T, text_list>) {
    vx_wire::read_texts(in, [&](std::string_view t) { value.emplace_back(t); });
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = std::string(in.text());
  } else if constexpr (std::is_same_v<T, text_pair_list>) {
    vx_wire::read_text_pairs(in, [&](std::string_view a, std::string_view b) { value.emplace_back(a, b); });
  } else if constexpr (std::is_same_v<T, catalogue>) {
    vx_wire::read_paths(in, [&](std::string_view p) { value.push_back({std::string(p), 0}); });
  } else if constexpr (std::is_same_v<T, device_list>) {
    vx_wire::read_devices(in, [&](const vx_wire::device_texts& t) { value.push_back(detail::record_of(t)); });
  } else {
    detail::changer_builder changers;
    vx_wire::read_changers(in, changers);
    value = changers.changers;
  }
  in.expect_end();
  return value;
}

// A body whose property tree is a chain `levels` nodes below the root, each
// child keyed "a"; written by hand because Boost's writer recurses as well.
inline std::string nested_tree_archive(unsigned levels) {
  std::string body = "22 serialization::archive 19 0 0 ";  // header, ptree class info
  if (levels > 0) body += "1 0 0 0 1 a ";                    // first child, pair class info
  for (unsigned i = 1; i < levels; ++i) body += "1 0 1 a ";
  body += "0 0 ";                                            // the innermost has no children
  for (unsigned i = 0; i <= levels; ++i) body += "0 ";       // every node's empty data
  return body;
}

// Bytes of address space mapped now, from /proc.
inline std::size_t address_space_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// How `work` ended in a child process whose address space may grow by at
// most `headroom` bytes.
enum class child_outcome { returned, refused, out_of_memory, other_exception, crashed, hung };

inline child_outcome run_with_memory_headroom(std::size_t headroom,
                                              const std::function<void()>& work) {
  const std::size_t limit = address_space_bytes() + headroom;
  const pid_t pid = ::fork();
  if (pid < 0) return child_outcome::crashed;
  if (pid == 0) {
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_AS, &rl);
    int code = 0;
    try {
      work();
      code = 10;
    } catch (const vx_wire::archive_error&) {
      code = 11;
    } catch (const std::bad_alloc&) {
      code = 12;
    } catch (...) {
      code = 13;
    }
    ::_exit(code);
  }
  // Bounded wait: a child that neither ends nor crashes is killed.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return child_outcome::hung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return child_outcome::crashed;
  switch (WEXITSTATUS(status)) {
    case 10: return child_outcome::returned;
    case 11: return child_outcome::refused;
    case 12: return child_outcome::out_of_memory;
    case 13: return child_outcome::other_exception;
    default: return child_outcome::crashed;
  }
}

}  // namespace vx_test
