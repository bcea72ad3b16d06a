/*
 * Picks loopback ports for hostile-server tests: closed_port lets the kernel assign a free port to
 * port 0, reads it back and closes the socket, while silent_listener keeps its socket listening
 * until destruction without ever accepting.
 */
#include "tests/integration/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vx_test {

unsigned closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // When socket or bind fails, getsockname is skipped, so sin_port stays zero and 0 is returned.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot bind a port on 127.0.0.1";
  }
  if (fd >= 0) ::close(fd);
  return ntohs(address.sin_port);
}

std::string refused_host() { return "127.0.0.1:" + std::to_string(closed_port()); }

silent_listener::silent_listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
  }
  // A port of 0 here means setup failed.
  port_ = ntohs(address.sin_port);
}

silent_listener::~silent_listener() { ::close(fd_); }

}  // namespace vx_test
