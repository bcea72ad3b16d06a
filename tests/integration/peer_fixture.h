#pragma once
// Shared helpers of the end-to-end tests: a development PKI in a temporary
// installation root, the reference peer running on 127.0.0.1 with a
// scenario, and runs of the real vx_command against it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "tests/support/process.h"

namespace vx_test {

// A temporary installation root holding the keys made by the PKI script.
class pki_root {
 public:
  pki_root();
  ~pki_root();
  pki_root(const pki_root&) = delete;
  pki_root& operator=(const pki_root&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

// One PKI for every test of the process that does not need keys of its own;
// made on first use and removed at exit.
const pki_root& shared_keys();

// The reference peer with a scenario (JSON text), started on an ephemeral
// port of 127.0.0.1 with the peer keys of `keys`; stopped on destruction.
// A `descriptor_limit` above zero starts it with that many file descriptors
// at most (RLIMIT_NOFILE). Its standard error is kept (see log()).
class running_peer {
 public:
  running_peer(const pki_root& keys, const std::string& scenario_json,
               std::vector<std::string> extra_arguments = {}, unsigned descriptor_limit = 0);
  ~running_peer();

  // "127.0.0.1:<port>"
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  unsigned port() const { return port_; }
  // The requests the peer received, in order.
  std::vector<std::string> received_requests() const;
  // The file the peer records them in (--record).
  std::filesystem::path record_path() const { return directory_ / "requests.jsonl"; }
  // What the peer wrote on standard error so far.
  std::string log() const;
  // Stops the peer; its exit status.
  int stop();
  pid_t pid() const { return process_->pid(); }

 private:
  std::filesystem::path directory_;
  std::unique_ptr<background_process> process_;
  unsigned port_ = 0;
};

// Runs vx_command with `arguments` and VELARION_ROOT set to `root`. Options
// given in ASAN_OPTIONS are kept.
process_result run_vx_command(const std::filesystem::path& root,
                              const std::vector<std::string>& arguments,
                              child_environment environment = {},
                              std::chrono::milliseconds bound = std::chrono::seconds(30));

// Runs the standard request (message, user "admin", password "secret") against `peer`.
process_result ask(const pki_root& keys, const running_peer& peer, const std::string& message);

// The printed document, parsed; throws when the output is not one JSON line.
boost::json::value parse_document(const std::string& out);

// A scenario with one entry answering every request with `reply`.
std::string single_reply_scenario(const std::string& reply);

}  // namespace vx_test
