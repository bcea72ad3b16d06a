#include "channel/host_resolution.h"

#include <thread>

#include <boost/asio/post.hpp>

namespace vx_channel {

namespace asio = boost::asio;

host_resolution::host_resolution(asio::io_context& io, handler done)
    : io_(&io), work_(io.get_executor()), done_(std::move(done)) {}

std::shared_ptr<host_resolution> host_resolution::start(asio::io_context& io, const std::string& host,
                                                        const std::string& service, handler done) {
  auto state = std::make_shared<host_resolution>(io, std::move(done));
  std::thread([state, host, service] {
    // A loop of the thread's own: the synchronous resolve calls the system's
    // resolver right here.
    asio::io_context own;
    asio::ip::tcp::resolver resolver(own);
    boost::system::error_code error;
    const results found = resolver.resolve(host, service, error);
    state->deliver(error, found);
  }).detach();
  return state;
}

void host_resolution::deliver(const boost::system::error_code& error, const results& found) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (io_ == nullptr) return;
  asio::post(*io_, [done = std::move(done_), error, found] { done(error, found); });
  work_.reset();
  io_ = nullptr;
}

void host_resolution::abandon() {
  const std::lock_guard<std::mutex> lock(mutex_);
  io_ = nullptr;
  work_.reset();
  done_ = nullptr;
}

}  // namespace vx_channel
