#pragma once
// Helpers shared by the payload tests: archives written exactly as the
// server writes them (Boost's text_oarchive), field views of the records,
// and a child process under an address-space limit for the hostile bodies.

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
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The writer needs the archive headers before the property-tree serialization.
#include <boost/archive/text_oarchive.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/ptree_serialization.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "channel/bounded_text_iarchive.h"
#include "channel/payload_decoding.h"
#include "records/vxm_payloads.h"

namespace vx_test {

// The body a server sends for `value` (its archive ends with a newline).
template <class T>
std::string write_archive(const T& value) {
  std::ostringstream out;
  {
    boost::archive::text_oarchive archive(out);
    archive << value;
  }
  return out.str();
}

template <class T>
T decode(const std::string& body) {
  T value{};
  vx_channel::decode_payload(body.data(), body.size(), value);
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
    } catch (const vx_channel::payload_decoding_error&) {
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
