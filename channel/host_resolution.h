#pragma once
// Name resolution for an exchange's event loop, on a thread of its own (an
// address with a port number is converted at once, without one).
//
// The system's resolver cannot be interrupted, and Asio's own asynchronous
// resolve makes the event loop's destruction wait for its thread. A thread
// that is simply left behind when the exchange gives up lets a time bound end
// the exchange however long the resolver takes; after abandon() it touches
// nothing of the exchange.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace vx_channel {

class host_resolution {
 public:
  using results = boost::asio::ip::tcp::resolver::results_type;
  using handler = std::function<void(const boost::system::error_code&, const results&)>;

  // Starts resolving `host` with `service`. `done` runs on `io`, whose run()
  // the pending resolution keeps busy, unless abandon() comes first. Throws
  // std::system_error when no thread can be started.
  static std::shared_ptr<host_resolution> start(boost::asio::io_context& io, const std::string& host,
                                                const std::string& service, handler done);

  // After this `done` is not queued any more and `io` is free to run out of
  // work or be destroyed. A `done` already queued still runs: it must check
  // whether it is still wanted.
  void abandon();

  explicit host_resolution(boost::asio::io_context& io, handler done);
  host_resolution(const host_resolution&) = delete;
  host_resolution& operator=(const host_resolution&) = delete;

 private:
  void deliver(const boost::system::error_code& error, const results& found);

  std::mutex mutex_;
  boost::asio::io_context* io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  handler done_;
};

}  // namespace vx_channel
