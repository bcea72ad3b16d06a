// The remote system log for real, over loopback.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/name_checks.h"
#include "logging/syslog_destinations.h"
#include "tests/logging/logging_test_support.h"

namespace {

using VxDestination::RemoteSyslogLogger;
using vx_reporting::ConnectionType;

// A socket on 127.0.0.1 with an ephemeral port.
class LoopbackSocket {
 public:
  // Port 0 lets the kernel choose a port. If socket or bind fails, port_ stays 0, which each test
  // rejects before using the socket.
  explicit LoopbackSocket(int type, std::uint16_t port = 0) : fd_(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Stream sockets listen with a backlog of 4, so a connection can wait until the test accepts
    // it.
    if (type == SOCK_STREAM) ::listen(fd_, 4);
  }
  ~LoopbackSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  int fd() const { return fd_; }
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  // Waits up to 10 seconds; a timeout or an error gives false.
  return ::poll(&entry, 1, 10000) == 1;
}

// Reads from a stream socket until `lines` line feeds arrived; bounded.
std::string read_lines(int fd, int lines) {
  std::string text;
  char buffer[512];
  // The line feeds are counted over all text read so far. The loop ends at the count, at 10
  // seconds without data, at the peer closing (recv 0) or at an error.
  while (std::count(text.begin(), text.end(), '\n') < lines && readable(fd)) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

class LoggingRemoteSyslog : public ::testing::Test {
 protected:
  void TearDown() override {
    // An empty host and port 0 followed by a reset, so a later test cannot send to this test's
    // port.
    RemoteSyslogLogger::configure("", 0, ConnectionType::TCP);
    RemoteSyslogLogger::reset();
  }
  static void use(std::uint16_t port, ConnectionType type) {
    RemoteSyslogLogger::configure("127.0.0.1", port, type);
    RemoteSyslogLogger::reset();
  }
  // The node name that every received message is expected to begin with.
  const std::string node_ = velarion_common::get_nodename();
};

TEST_F(LoggingRemoteSyslog, TcpServerReceivesNodeNameTagAndText) {
  LoopbackSocket listener(SOCK_STREAM);
  ASSERT_NE(listener.port(), 0);
  use(listener.port(), ConnectionType::TCP);

  RemoteSyslogLogger logger;
  // Both texts are written before the connection is accepted; the listener's backlog holds the
  // connection until then.
  EXPECT_EQ(logger.write_log("first text"), 0);
  EXPECT_EQ(logger.write_log("second text"), 0);

  ASSERT_TRUE(readable(listener.fd()));
  const int connection = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(connection, 0);
  const std::string received = read_lines(connection, 2);
  ::close(connection);
  // Each message is the node name, the tag "Velarion" and the text, ending with a line feed.
  EXPECT_EQ(received, node_ + " Velarion first text\n" + node_ + " Velarion second text\n");
}

TEST_F(LoggingRemoteSyslog, UdpServerReceivesOneDatagramPerText) {
  LoopbackSocket server(SOCK_DGRAM);
  ASSERT_NE(server.port(), 0);
  use(server.port(), ConnectionType::UDP);

  RemoteSyslogLogger logger;
  // Over UDP each text is expected as a datagram of its own, read one at a time below.
  EXPECT_EQ(logger.write_log("over udp"), 0);
  EXPECT_EQ(logger.write_log("again"), 0);

  for (const char* text : {"over udp", "again"}) {
    ASSERT_TRUE(readable(server.fd()));
    char buffer[512];
    const ssize_t n = ::recv(server.fd(), buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), node_ + " Velarion " + text + "\n");
  }
}

TEST_F(LoggingRemoteSyslog, UnreachableServerIsReportedAndRetried) {
  std::uint16_t closed_port;
  {
    LoopbackSocket probe(SOCK_STREAM);
    // The probe is closed at the end of this scope, so nothing listens on its port afterwards.
    closed_port = probe.port();
  }
  use(closed_port, ConnectionType::TCP);
  logging_test::StreamCapture err(std::cerr);
  RemoteSyslogLogger logger;
  EXPECT_EQ(logger.write_log("lost"), 0);
  // write_log still returns 0; the failure shows only as a message on std::cerr starting with this
  // text.
  EXPECT_EQ(err.text().rfind("RemoteSyslogLogger got spdlog exception: ", 0), 0u) << err.text();
  {
    // spd_logger_ is read under the settings mutex; it is empty after the failed connection.
    std::lock_guard<std::mutex> lock(RemoteSyslogLogger::settings_mutex());
    EXPECT_FALSE(RemoteSyslogLogger::spd_logger_);
  }

  // Without a reset, the next text tries again and reaches a server that is there now.
  LoopbackSocket listener(SOCK_STREAM, closed_port);
  // Binding the same port can fail if another process took it in the meantime; the test then skips
  // instead of failing.
  if (listener.port() != closed_port) GTEST_SKIP() << "the port was taken meanwhile";
  // No reset comes before this write. The logger connects again because it has no spd_logger_ from
  // the failed attempt.
  EXPECT_EQ(logger.write_log("found"), 0);
  ASSERT_TRUE(readable(listener.fd()));
  const int connection = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(connection, 0);
  EXPECT_EQ(read_lines(connection, 1), node_ + " Velarion found\n");
  ::close(connection);
}

}  // namespace
