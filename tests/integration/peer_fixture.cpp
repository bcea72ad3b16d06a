/*
 * Starts the helper processes of the integration tests. pki_root makes a throwaway key tree with
 * make_pki.sh, and shared_keys builds one per test program; running_peer starts vxm_peer on a
 * kernel-chosen port from a scenario file and reads back its recorded requests; run_vx_command and
 * ask run vx_command against it with sanitizer checks, and parse_document insists on a single
 * output line.
 */
#include "tests/integration/peer_fixture.h"

#include "tests/support/temp_root.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vx_test {


pki_root::pki_root() : path_(make_temp_directory("vx_pki_")) {
  const auto made = run_process("/bin/bash", {source_dir() + "/scripts/make_pki.sh", path_.string()});
  // A failed script throws, so a test never runs against a half-made key tree.
  if (made.exit_status != 0) throw std::runtime_error("make_pki.sh failed: " + made.err);
}

pki_root::~pki_root() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const pki_root& shared_keys() {
  // A function-local static: built on first use, shared by all tests and removed when the program
  // exits.
  static const pki_root keys;
  return keys;
}

running_peer::running_peer(const pki_root& keys, const std::string& scenario_json,
                           std::vector<std::string> extra_arguments, unsigned descriptor_limit)
    : directory_(make_temp_directory("vx_peer_")) {
  const auto scenario = (directory_ / "scenario.json").string();
  std::ofstream(scenario) << scenario_json;
  // Port 0 lets the peer pick a free port; it prints the number as its first output line.
  std::vector<std::string> arguments{"--scenario", scenario, "--port", "0", "--record",
                                     record_path().string()};
  arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
  std::string program = build_dir() + "/vxm_peer";
  if (descriptor_limit > 0) {
    // The shell lowers the limit and then becomes the peer.
    arguments.insert(arguments.begin(),
                     {"-c", "ulimit -n " + std::to_string(descriptor_limit) + " && exec \"$0\" \"$@\"",
                      program});
    // With a limit of 64 the peer runs as bash -c 'ulimit -n 64 && exec "$0" "$@"' followed by the
    // peer path as $0 and its arguments as $@.
    program = "/bin/bash";
  }
  child_environment environment;
  environment.set["VELARION_ROOT"] = keys.path().string();
  process_ = std::make_unique<background_process>(program, arguments, environment,
                                                  (directory_ / "peer.log").string());
  const std::string line = process_->read_line(std::chrono::seconds(20));
  // An empty line means no port arrived within 20 s, which fails the fixture.
  if (line.empty()) throw std::runtime_error("vxm_peer did not print its port");
  port_ = static_cast<unsigned>(std::stoul(line));
}

running_peer::~running_peer() {
  // The process object is destroyed before its directory, log and record are deleted.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

int running_peer::stop() { return process_->stop(); }

std::string running_peer::log() const {
  std::ifstream file(directory_ / "peer.log");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> running_peer::received_requests() const {
  std::vector<std::string> requests;
  std::ifstream record(directory_ / "requests.jsonl");
  std::string line;
  while (std::getline(record, line)) {
    // Each record line is a JSON object; only its request field is kept, in recorded order.
    requests.emplace_back(boost::json::parse(line).at("request").as_string());
  }
  return requests;
}

process_result run_vx_command(const std::filesystem::path& root,
                              const std::vector<std::string>& arguments,
                              child_environment environment, std::chrono::milliseconds bound) {
  environment.set["VELARION_ROOT"] = root.string();
  // In a sanitizer build a report must never pass for the tool's own exit
  // status 1.
  std::string& asan = environment.set["ASAN_OPTIONS"];
  // A caller's options are kept after ours: "detect_leaks=0" becomes "exitcode=86:detect_leaks=0".
  asan = "exitcode=86" + (asan.empty() ? std::string() : ":" + asan);
  environment.set["UBSAN_OPTIONS"] = "print_stacktrace=1";
  process_result run = run_process(build_dir() + "/vx_command", arguments, environment, bound);
  // A report fails the test but the run is still returned for the caller's own checks.
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    if (run.err.find(report) != std::string::npos) ADD_FAILURE() << "sanitizer report:\n" << run.err;
  }
  return run;
}

process_result ask(const pki_root& keys, const running_peer& peer, const std::string& message) {
  return run_vx_command(keys.path(), {peer.host(), message, "admin", "secret"});
}

boost::json::value parse_document(const std::string& out) {
  // Accepts "{...}\n" only: "{...}" without the newline or "a\nb\n" with two lines throw.
  if (out.empty() || out.back() != '\n' || out.find('\n') != out.size() - 1) {
    throw std::runtime_error("not exactly one line: [" + out + "]");
  }
  return boost::json::parse(out);
}

std::string single_reply_scenario(const std::string& reply) {
  boost::json::object entry{{"match", ""}, {"reply", reply}};
  // For reply "ok" this gives {"entries":[{"match":"","reply":"ok"}]}.
  return boost::json::serialize(boost::json::object{{"entries", boost::json::array{entry}}});
}

}  // namespace vx_test
