// vxm_peer: the reference management service, for the demo, the tests and
// anyone who wants to exercise scripts without a backup server.

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>

#include "base/version.h"
#include "config/install_root.h"
#include "config/key_files.h"
#include "config/secret_file_mode.h"
#include "peer/peer_server.h"
#include "peer/scenario.h"

namespace {

// Built at run time because the default session count and the key file names come from other
// headers.
std::string usage() {
  return std::string(
             "Usage: vxm_peer --scenario FILE [--listen ADDRESS] [--port N] [--record FILE]\n"
             "                [--deadline SECONDS] [--max-sessions N] [--cert FILE] [--key FILE]\n"
             "                [--ca FILE] [--resumption on|off|fail]\n"
             "       vxm_peer --version | --help\n"
             "Listens on ADDRESS (default 127.0.0.1) and PORT (default 0: any free port),\n"
             "prints the port on standard output, and answers each request from the\n"
             "scenario. A connection that does not complete its TLS handshake within\n"
             "--deadline seconds (default 10, 0: no deadline), or then does not send its\n"
             "request within as long again, is closed. At most --max-sessions connections\n"
             "(default ") +
         std::to_string(vx_peer::peer_options::default_max_sessions) +
         ") are served at once; further ones wait until one ends.\n"
         "Key files default to the installation root (VELARION_ROOT):\n" +
         velarion::key_files::peer_certificate + ", " + velarion::key_files::peer_key + ", " +
         velarion::key_files::trusted_authority +
         ".\n"
         "Received requests are appended to the --record file as JSON lines, each\n"
         "with \"resumed\": whether its TLS handshake resumed an earlier session (a new\n"
         "file is created readable by its owner only: requests hold passwords).\n"
         "--resumption off refuses to resume sessions: every handshake is full;\n"
         "fail issues sessions but fails every handshake that offers one.\n"
         "SIGTERM or SIGINT shut it down.\n";
}

// A day is more than any client needs for its handshake or its request.
constexpr unsigned long longest_deadline = 24 * 3600;
// About 15 GB of sessions before their handshake: more than a test or a demo
// can want.
constexpr unsigned long most_sessions = 100000;

// Plain decimal digits up to `ceiling`.
std::optional<unsigned long> whole_number(const std::string& text, unsigned long ceiling) {
  // Checking every character first rejects a sign, leading blanks or trailing text that std::stoul
  // would accept or skip; leading zeros pass, so "080" is 80.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const unsigned long value = std::stoul(text);
  // For example port "65536" has five digits but exceeds the ceiling 65535, so it is refused.
  if (value > ceiling) return std::nullopt;
  return value;
}

struct command_line {
  std::string scenario_path;
  vx_peer::peer_options options;
};

// Reads the options into `out`; the reason they are refused, naming the
// option and the value, or nothing when they are sound.
std::optional<std::string> parse(int argc, char* argv[], command_line& out) {
  // The key file defaults are set before the loop so --cert, --key and --ca each override one of
  // them.
  out.options.files = {velarion::install_path(velarion::key_files::peer_certificate),
                       velarion::install_path(velarion::key_files::peer_key),
                       velarion::install_path(velarion::key_files::trusted_authority)};
  const auto refused = [](const std::string& option, const std::string& value, const std::string& wanted) {
    return option + " " + value + ": " + wanted;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option takes a value; an unknown option is refused before its value is consumed, so
    // the message names it.
    const bool known = option == "--scenario" || option == "--listen" || option == "--record" ||
                       option == "--cert" || option == "--key" || option == "--ca" || option == "--resumption" ||
                       option == "--port" || option == "--deadline" || option == "--max-sessions";
    if (!known) return "unknown option " + option;
    // An option given as the last argument is refused here instead of reading past argv.
    if (i + 1 >= argc) return option + " needs a value";
    // i moves past the value, so the loop's own increment reaches the next option.
    const std::string value = argv[++i];
    // A repeated option keeps its last value.
    if (option == "--scenario") out.scenario_path = value;
    else if (option == "--record") out.options.record_path = value;
    else if (option == "--cert") out.options.files.certificate = value;
    else if (option == "--key") out.options.files.key = value;
    else if (option == "--ca") out.options.files.authority = value;
    else if (option == "--listen") {
      boost::system::error_code error;
      // make_address only parses the literal and does no lookup, so a host name is refused.
      boost::asio::ip::make_address(value, error);
      if (error) return refused(option, value, "not an IP address such as 127.0.0.1 or ::1 (names are not looked up)");
      out.options.address = value;
    } else if (option == "--resumption") {
      using mode = vx_peer::peer_options::resumption_mode;
      if (value == "on") out.options.resumption = mode::on;
      else if (value == "off") out.options.resumption = mode::off;
      else if (value == "fail") out.options.resumption = mode::fail;
      else return refused(option, value, "neither on, off nor fail");
    } else if (option == "--port") {
      const auto port = whole_number(value, 65535);
      if (!port) return refused(option, value, "not a port number from 0 to 65535");
      // The cast loses nothing because whole_number capped the value at 65535.
      out.options.port = static_cast<std::uint16_t>(*port);
    } else if (option == "--deadline") {
      const auto seconds = whole_number(value, longest_deadline);
      if (!seconds) {
        return refused(option, value, "not a whole number of seconds from 0 to " + std::to_string(longest_deadline));
      }
      out.options.deadline = std::chrono::seconds(*seconds);
    } else {  // --max-sessions
      const auto count = whole_number(value, most_sessions);
      // whole_number accepts 0, so the lower bound of 1 is checked here.
      if (!count || *count == 0) {
        return refused(option, value, "not a whole number from 1 to " + std::to_string(most_sessions));
      }
      out.options.max_sessions = *count;
    }
  }
  // Checked after the loop so --scenario may appear anywhere on the line.
  if (out.scenario_path.empty()) return std::string("--scenario FILE is missing");
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  command_line command;
  // --help and --version count only as the sole argument; alongside other options they reach
  // parse, which calls them unknown.
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::cout << usage();
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "vxm_peer " << velarion::version_current << '\n';
    return 0;
  }
  if (const auto refusal = parse(argc, argv, command)) {
    std::cerr << "vxm_peer: " << *refusal << '\n' << usage();
    // Exit status 2 marks a refused command line, 1 a failure of the scenario or of the server.
    return 2;
  }
  vx_peer::scenario script;
  // The scenario is loaded before any server is built, so a bad file exits without listening.
  try {
    script = vx_peer::load_scenario(command.scenario_path);
  } catch (const std::exception& e) {
    std::cerr << "vxm_peer: --scenario " << e.what() << '\n';
    return 1;
  }
  // A loosely protected key file only produces a warning; the service still starts.
  if (const auto warning = velarion::secret_file_mode_warning("private key", command.options.files.key)) {
    std::cerr << "vxm_peer: " << *warning << '\n';
  }
  try {
    boost::asio::io_context io;
    // Built inside the try so an exception from constructing the server exits with status 1.
    vx_peer::peer_server server(io, std::move(script), command.options);
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    // Capturing server by reference holds because io.run() returns before server leaves scope; an
    // error such as cancellation skips stop().
    signals.async_wait([&](const boost::system::error_code& error, int) {
      if (!error) server.stop();
    });
    // The port is printed and flushed before run() blocks, so a script reading standard output can
    // learn it.
    std::cout << server.port() << std::endl;
    // Blocks serving connections until the context runs out of work.
    io.run();
  } catch (const std::exception& e) {
    std::cerr << "vxm_peer: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
