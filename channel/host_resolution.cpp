#include "channel/host_resolution.h"

#include <thread>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

namespace vx_channel {

namespace asio = boost::asio;

host_resolution::host_resolution(asio::io_context& io, handler done)
    : io_(&io), work_(io.get_executor()), done_(std::move(done)) {}

namespace {

bool is_numeric_service(const std::string& service) {
  return !service.empty() && service.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::shared_ptr<host_resolution> host_resolution::start(asio::io_context& io, const std::string& host,
                                                        const std::string& service, handler done) {
  auto state = std::make_shared<host_resolution>(io, std::move(done));
  boost::system::error_code not_an_address;
  asio::ip::make_address(host, not_an_address);
  if (!not_an_address && is_numeric_service(service)) {
    // An address and a port number: the system's resolver only converts
    // them, without asking any name service, so it cannot block and needs
    // no thread of its own.
    asio::ip::tcp::resolver resolver(io);
    boost::system::error_code error;
    const results found = resolver.resolve(
        host, service, asio::ip::tcp::resolver::numeric_host | asio::ip::tcp::resolver::numeric_service, error);
    state->deliver(error, found);
    return state;
  }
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
