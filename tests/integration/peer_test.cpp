// vxm_peer against clients that misbehave: connections that never hand-shake
// or never send a request, descriptors running out, and its request record.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/syscall.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "base/version.h"
#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;

// TCP connections to 127.0.0.1:port that never send a byte; closed on
// destruction.
class idle_connections {
 public:
  idle_connections(unsigned port, int count) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ADD_FAILURE() << "connection " << i << " failed";
      }
      fds_.push_back(fd);
    }
  }
  ~idle_connections() { close_all(); }
  idle_connections(const idle_connections&) = delete;
  idle_connections& operator=(const idle_connections&) = delete;

  void close_all() { close_all_but(0); }
  // Closes the oldest, keeping the `kept` newest open.
  void close_all_but(std::size_t kept) {
    const std::size_t closed = fds_.size() > kept ? fds_.size() - kept : 0;
    for (std::size_t i = 0; i < closed; ++i) ::close(fds_[i]);
    fds_.erase(fds_.begin(), fds_.begin() + static_cast<std::ptrdiff_t>(closed));
  }
  int front() const { return fds_.front(); }

 private:
  std::vector<int> fds_;
};

// Whether the other end closes `fd` within `bound` (a hang guard, not a
// measurement).
bool closed_by_peer(int fd, std::chrono::milliseconds bound) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(bound.count())) != 1) return false;
  char byte;
  return ::read(fd, &byte, 1) <= 0;
}

// Polls until `done` holds, at most 20 s.
template <class Predicate>
bool eventually(Predicate done) {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class IntegrationPeer : public ::testing::Test {
 protected:
  static const pki_root& keys() { return shared_keys(); }

  // A TLS client with the client's own certificate that takes any server:
  // these tests watch the peer's timers, not its identity.
  static asio::ssl::context client_tls() {
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.use_certificate_chain_file(keys().file("keys/vxm/vxmCert.crt"));
    tls.use_private_key_file(keys().file("keys/vxm/vxmKey.key"), asio::ssl::context::pem);
    tls.set_verify_mode(asio::ssl::verify_none);
    return tls;
  }

  static void expect_served(const running_peer& peer) {
    child_environment environment;
    environment.set["VX_COMMAND_TIMEOUT"] = "30";
    const auto run = run_vx_command(keys().path(), {peer.host(), "M", "u", "p"}, environment, 40s);
    const std::string log = peer.log();
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err << "\npeer log:\n" << log.substr(0, 4000);
    for (const char* report : {"ERROR: AddressSanitizer", "runtime error:"}) {
      EXPECT_EQ(log.find(report), std::string::npos) << "sanitizer report:\n" << log;
    }
  }
};

// A connection that never hand-shook, or never sent its request, stayed open
// for ever.
TEST_F(IntegrationPeer, ConnectionsAreClosedAtTheirDeadline) {
  running_peer peer(keys(), single_reply_scenario("ok"), {"--deadline", "1"});
  idle_connections raw(peer.port(), 1);
  EXPECT_TRUE(closed_by_peer(raw.front(), 20s)) << "no handshake, still open";

  asio::io_context io;
  asio::ssl::context tls = client_tls();
  asio::ssl::stream<asio::ip::tcp::socket> stream(io, tls);
  std::optional<boost::system::error_code> handshake;
  std::optional<boost::system::error_code> read;
  std::array<char, 64> buffer{};
  stream.lowest_layer().async_connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(peer.port())),
      [&](const boost::system::error_code& connected) {
        if (connected) return void(handshake = connected);
        stream.async_handshake(asio::ssl::stream_base::client, [&](const boost::system::error_code& e) {
          handshake = e;
          if (!e) stream.async_read_some(asio::buffer(buffer), [&](const auto& r, std::size_t) { read = r; });
        });
      });
  io.run_for(20s);
  ASSERT_TRUE(handshake.has_value());
  EXPECT_FALSE(*handshake) << handshake->message();
  ASSERT_TRUE(read.has_value()) << "handshake done, no request, still open";
  EXPECT_TRUE(*read);
  EXPECT_NE(peer.log().find("no request within 1 s"), std::string::npos) << peer.log();
  expect_served(peer);
}

// Out of descriptors, the peer once retried accept in a tight loop (hundreds
// of megabytes of log) and served nobody while the idle connections lasted.
TEST_F(IntegrationPeer, OutOfDescriptorsItBacksOffLogsOnceAndServesAgain) {
  running_peer peer(keys(), single_reply_scenario("ok"), {}, 40);
  idle_connections idle(peer.port(), 60);
  std::this_thread::sleep_for(1500ms);
  const std::string log = peer.log();
  EXPECT_EQ(count_of(log, "accept failed"), 1u) << log.substr(0, 4000);
  EXPECT_NE(log.find("Too many open files"), std::string::npos) << log.substr(0, 4000);
  idle.close_all();
  expect_served(peer);
}

TEST_F(IntegrationPeer, DeadlinesFreeTheDescriptorsOfIdleConnections) {
  running_peer peer(keys(), single_reply_scenario("ok"), {"--deadline", "1"}, 40);
  idle_connections idle(peer.port(), 60);
  expect_served(peer);
}

// A line of /proc/<pid>/status in KiB ("VmRSS"), or -1.
long status_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The sockets that process `pid` holds open, its listening socket included.
std::size_t open_sockets(pid_t pid) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0) ++count;
  }
  return count;
}

// Every connection got a session of about 150 KB as soon as it came, however
// many came: 3,000 idle connections held some 450 MB until their deadline.
TEST_F(IntegrationPeer, SessionsInProgressAreCappedAndTheOthersWaitTheirTurn) {
  running_peer peer(keys(), single_reply_scenario("ok"), {"--deadline", "1", "--max-sessions", "4"});
  const long before_kib = status_kib(peer.pid(), "VmRSS");
  ASSERT_GT(before_kib, 0);
  idle_connections idle(peer.port(), 300);
  ASSERT_TRUE(eventually([&] { return peer.log().find("the most allowed") != std::string::npos; }))
      << peer.log().substr(0, 4000);
  EXPECT_NE(peer.log().find("vxm_peer: 4 sessions in progress, the most allowed (--max-sessions)"),
            std::string::npos)
      << peer.log().substr(0, 4000);
  for (int sample = 0; sample < 20; ++sample) {
    // The listening socket and at most four sessions.
    ASSERT_LE(open_sockets(peer.pid()), 5u) << "sample " << sample;
    std::this_thread::sleep_for(50ms);
  }
  // Uncapped, the 300 connections take some 45 MB.
  EXPECT_LT(status_kib(peer.pid(), "VmRSS") - before_kib, 16 * 1024);

  // The last few stay idle until their deadline; the client behind them in
  // the queue is served once they have expired.
  idle.close_all_but(8);
  expect_served(peer);
  EXPECT_LE(open_sockets(peer.pid()), 5u);
}

TEST_F(IntegrationPeer, VersionAndBadSessionCaps) {
  const auto version = run_process(build_dir() + "/vxm_peer", {"--version"});
  EXPECT_EQ(version.exit_status, 0) << version.err;
  EXPECT_EQ(version.out, "vxm_peer " + velarion::version_current_string + "\n");
  EXPECT_EQ(version.err, "");
  for (const char* cap : {"0", "-1", "x", "100001", ""}) {
    const auto run = run_process(build_dir() + "/vxm_peer", {"--scenario", "unused.json", "--max-sessions", cap});
    EXPECT_EQ(run.exit_status, 2) << cap;
    EXPECT_NE(run.err.find("--max-sessions N"), std::string::npos) << cap << ": " << run.err;
  }
}

// The record, which holds passwords in clear, was created with mode 0644.
TEST_F(IntegrationPeer, RecordFileIsCreatedPrivate) {
  const mode_t previous = ::umask(022);
  running_peer peer(keys(), single_reply_scenario("ok"));
  ::umask(previous);
  struct stat status {};
  ASSERT_EQ(::stat(peer.record_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  expect_served(peer);
  ASSERT_EQ(peer.received_requests().size(), 1u);
  EXPECT_EQ(peer.received_requests()[0], "Mu:PWD_SEPARATE:p");
}

// A copy of descriptor `fd` of process `pid` (pidfd_getfd), or -1.
int borrow_descriptor(pid_t pid, int fd) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return -1;
  const int copy = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, fd, 0));
  ::close(pidfd);
  return copy;
}

// Whether the peer's end of the connection whose client end is `client` has
// TCP_NODELAY set (the peer's descriptors are examined one by one); nothing
// while the peer has not accepted the connection.
std::optional<bool> peer_end_has_no_delay(pid_t peer, int client) {
  sockaddr_storage mine{};
  socklen_t mine_size = sizeof mine;
  ::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &mine_size);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(peer) + "/fd")) {
    const int fd = borrow_descriptor(peer, std::stoi(entry.path().filename().string()));
    if (fd < 0) continue;
    sockaddr_storage theirs{};
    socklen_t theirs_size = sizeof theirs;
    const bool same = ::getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &theirs_size) == 0 &&
                      theirs_size == mine_size && std::memcmp(&theirs, &mine, mine_size) == 0;
    int no_delay = 0;
    socklen_t size = sizeof no_delay;
    const bool read = same && ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, &size) == 0;
    ::close(fd);
    if (same) return read && no_delay != 0;
  }
  return std::nullopt;
}

// Without TCP_NODELAY the TLS close that follows a reply waited for the
// client's delayed acknowledgement: a 40 ms stall for every s_client request.
TEST_F(IntegrationPeer, AnswersGoOutWithoutWaitingForAcknowledgements) {
  running_peer peer(shared_keys(), single_reply_scenario("unused"));
  idle_connections connection(peer.port(), 1);
  // The peer sets the option as it accepts; wait until it has accepted.
  std::optional<bool> no_delay;
  for (int attempt = 0; attempt < 500 && !no_delay; ++attempt) {
    no_delay = peer_end_has_no_delay(peer.pid(), connection.front());
    if (!no_delay) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(no_delay.has_value()) << "the peer's end of the connection was not found";
  EXPECT_TRUE(*no_delay);
}

// openssl s_client (which waits for the server's close) gets the reply and
// the close from the peer, as from any TLS server.
TEST_F(IntegrationPeer, OpenSslClientGetsTheReplyAndTheClose) {
  const auto& keys = shared_keys();
  running_peer peer(keys, R"({"entries": [{"match": "", "reply": "I am Velarion server: 2.7.0",
                                           "close_after_reply": true}]})");
  const auto result = run_process(
      "/bin/sh",
      {"-c", "printf 'GET VERSION:admin' | openssl s_client -quiet -connect " + peer.host() + " -cert " +
                 keys.file("keys/vxm/vxmCert.crt") + " -key " + keys.file("keys/vxm/vxmKey.key") + " -CAfile " +
                 keys.file("keys/rootCA/serverRootCACert.crt") + " -verify_return_error"},
      {}, 20s);
  ASSERT_FALSE(result.timed_out) << "s_client never saw the close";
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "I am Velarion server: 2.7.0");
}

// Request bytes that were not UTF-8 went into the record raw, and a strict
// JSON reader failed on the line.
TEST_F(IntegrationPeer, RequestsThatAreNotUtf8AreRecordedAsValidJson) {
  const auto& keys = shared_keys();
  running_peer peer(keys, R"({"entries": [{"match": "", "reply": "ok", "close_after_reply": true}]})");
  const auto sent = run_process(
      "/bin/sh",
      {"-c", "printf 'GET \\351t\\377:admin' | openssl s_client -quiet -connect " + peer.host() + " -cert " +
                 keys.file("keys/vxm/vxmCert.crt") + " -key " + keys.file("keys/vxm/vxmKey.key") + " -CAfile " +
                 keys.file("keys/rootCA/serverRootCACert.crt") + " -verify_return_error"},
      {}, 20s);
  ASSERT_FALSE(sent.timed_out) << "s_client never saw the close";
  ASSERT_EQ(sent.out, "ok") << sent.err;
  std::ifstream record(peer.record_path());
  std::string line;
  ASSERT_TRUE(std::getline(record, line));
  boost::system::error_code error;
  const boost::json::value parsed = boost::json::parse(line, error);
  ASSERT_FALSE(error) << error.message() << ": " << line;
  EXPECT_EQ(std::string(parsed.at("request").as_string()), "GET \xEF\xBF\xBDt\xEF\xBF\xBD:admin");
  // The exact bytes, Base64: "GET \351t\377:admin".
  EXPECT_EQ(std::string(parsed.at("request_base64").as_string()), "R0VUIOl0/zphZG1pbg==");
  EXPECT_FALSE(parsed.at("resumed").as_bool());
}

// A delay of 9223372036855 ms or more overflowed the peer's timer, which then
// answered at once.
TEST_F(IntegrationPeer, AnOverlongDelayIsNoAnswer) {
  running_peer peer(keys(), R"({"entries": [{"match": "", "reply": "late", "delay_ms": 9223372036855}]})");
  asio::io_context io;
  asio::ssl::context tls = client_tls();
  asio::ssl::stream<asio::ip::tcp::socket> stream(io, tls);
  std::optional<boost::system::error_code> sent;
  std::optional<boost::system::error_code> answered;
  std::array<char, 64> buffer{};
  const std::string request = "M";
  stream.lowest_layer().async_connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(peer.port())),
      [&](const boost::system::error_code& connected) {
        if (connected) return void(sent = connected);
        stream.async_handshake(asio::ssl::stream_base::client, [&](const boost::system::error_code& e) {
          if (e) return void(sent = e);
          asio::async_write(stream, asio::buffer(request), [&](const boost::system::error_code& w, std::size_t) {
            sent = w;
            if (!w) stream.async_read_some(asio::buffer(buffer), [&](const auto& r, std::size_t) { answered = r; });
          });
        });
      });
  // Sent within 10 s, then no answer within 2 s more (a bound, not a measurement).
  for (int step = 0; step < 100 && !sent; ++step) io.run_for(100ms);
  ASSERT_TRUE(sent.has_value()) << "the request was not sent";
  ASSERT_FALSE(*sent) << sent->message();
  io.run_for(2s);
  EXPECT_FALSE(answered.has_value()) << "answered at once";
  EXPECT_EQ(peer.received_requests(), std::vector<std::string>{"M"});
  stream.lowest_layer().close();
  io.restart();
  io.run_for(1s);
}

}  // namespace
}  // namespace vx_test
