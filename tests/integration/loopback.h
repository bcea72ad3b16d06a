#pragma once
// Ports on 127.0.0.1 for the hostile-server cases: one that nobody listens
// on, and a listener that never accepts.

#include <string>

namespace vx_test {

// A port on 127.0.0.1 that nobody listens on: a connection there is refused
// at once.
unsigned closed_port();
// "127.0.0.1:" and closed_port().
std::string refused_host();

// A TCP listener on 127.0.0.1 that never accepts: the kernel completes the
// connections, nobody speaks TLS on them.
class silent_listener {
 public:
  silent_listener();
  ~silent_listener();
  silent_listener(const silent_listener&) = delete;
  silent_listener& operator=(const silent_listener&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_;
  unsigned port_ = 0;
};

}  // namespace vx_test
