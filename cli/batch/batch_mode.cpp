#include "cli/batch_mode.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <system_error>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "channel/client_tls.h"
#include "cli/batch_settings.h"
#include "cli/command_line.h"
#include "cli/jsoncomposing.h"
#include "cli/line_reader.h"
#include "cli/ordered_output.h"
#include "cli/password_source.h"
#include "cli/request_line.h"
#include "cli/request_run.h"
#include "cli/request_trace.h"
#include "diagnostics/message_log.h"
#include "values/message_text.h"
#include "values/number_text.h"

namespace vx_cli {

namespace {

using vx_values::text;
using vx_values::text_list;
using vx_values::tr;

struct job {
  std::uint64_t number = 0;
  text_list arguments;  // host, message, user name, password, further arguments
};

// The requests read and not yet taken by a worker; never more than the
// window, since a request is read only when there is room for it.
class job_queue {
 public:
  void push(job next) {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(next));
    changed_.notify_one();
  }
  // The next job; nothing once closed and empty.
  std::optional<job> pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
    if (jobs_.empty()) return std::nullopt;
    job next = std::move(jobs_.front());
    jobs_.pop_front();
    return next;
  }
  void close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<job> jobs_;
  bool closed_ = false;
};

// SIGINT and SIGTERM reach a thread of their own through a pipe, since a
// signal handler may do next to nothing.
int signal_write_fd = -1;
constexpr int stopping_signals[] = {SIGINT, SIGTERM};
constexpr char signal_byte = 's';
constexpr char quit_byte = 'q';

extern "C" void note_signal(int) {
  const int saved = errno;
  (void)!::write(signal_write_fd, &signal_byte, 1);
  errno = saved;
}

class interruption {
 public:
  // Installs the handlers; `stop_reading` runs on the first signal, `abandon`
  // on the second.
  interruption(std::function<void()> stop_reading, std::function<void()> abandon)
      : stop_reading_(std::move(stop_reading)), abandon_(std::move(abandon)) {
    if (::pipe2(signals_pipe_, O_CLOEXEC) != 0) return;
    (void)::fcntl(signals_pipe_[1], F_SETFL, O_NONBLOCK);
    if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
    signal_write_fd = signals_pipe_[1];
    try {
      watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
      return;
    }
    struct sigaction noting {};
    noting.sa_handler = note_signal;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(stopping_signals); ++i) {
      ::sigaction(stopping_signals[i], nullptr, &previous_[i]);
      // A signal the caller ignores (a job started with nohup) stays ignored.
      if (previous_[i].sa_handler != SIG_IGN) ::sigaction(stopping_signals[i], &noting, nullptr);
    }
    installed_ = true;
  }

  ~interruption() {
    if (installed_) {
      for (std::size_t i = 0; i < std::size(stopping_signals); ++i) {
        ::sigaction(stopping_signals[i], &previous_[i], nullptr);
      }
    }
    if (watcher_.joinable()) {
      (void)!::write(signals_pipe_[1], &quit_byte, 1);
      watcher_.join();
    }
    signal_write_fd = -1;
    for (const int fd : {signals_pipe_[0], signals_pipe_[1], wake_pipe_[0], wake_pipe_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  interruption(const interruption&) = delete;
  interruption& operator=(const interruption&) = delete;

  // Readable once the first signal has come; -1 when there is no such pipe.
  int wake_fd() const { return wake_pipe_[0]; }
  bool happened() const { return signals_ > 0; }

 private:
  void watch() {
    char byte = 0;
    while (true) {
      const ssize_t n = ::read(signals_pipe_[0], &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == quit_byte) return;
      if (++signals_ == 1) {
        stop_reading_();
        if (wake_pipe_[1] >= 0) (void)!::write(wake_pipe_[1], &byte, 1);
      } else {
        abandon_();
      }
    }
  }

  std::function<void()> stop_reading_;
  std::function<void()> abandon_;
  int signals_pipe_[2] = {-1, -1};  // from the handler to the watcher
  int wake_pipe_[2] = {-1, -1};     // readable once the reading is to stop
  std::thread watcher_;
  std::atomic<int> signals_{0};
  struct sigaction previous_[std::size(stopping_signals)] {};
  bool installed_ = false;
};

struct batch_settings {
  vx_channel::exchange_bounds bounds;
  std::shared_ptr<vx_channel::client_tls> tls;
};

ordered_output::finished failure_document(const text& message, bool sent) {
  ordered_output::finished result;
  result.document = VXGUI::composeJsonFromResultPair({VXGUI::Failure, message});
  result.failed = true;
  result.sent = sent;
  return result;
}

// One request as a single run makes it, its trace kept for the output.
ordered_output::finished perform(const job& request, const batch_settings& settings) {
  ordered_output::finished result;
  {
    vx_diagnostics::thread_capture capture(&result.trace);
    write_request_trace(masked_request(request.arguments));
    VXGUI::request_options options;
    options.bounds = settings.bounds;
    options.tls = settings.tls;
    options.report = [&result](const std::string& line) {
      result.trace += line;
      result.trace += '\n';
    };
    VXGUI::ResultPair pair = run_request(request.arguments, options);
    result.failed = pair.first == VXGUI::Failure;
    result.document = VXGUI::composeJsonFromResultPair(std::move(pair));
  }
  result.sent = true;
  return result;
}

bool write_finished(const ordered_output::finished& result) {
  if (!result.trace.empty()) {
    std::fwrite(result.trace.data(), 1, result.trace.size(), stderr);
    std::fflush(stderr);
  }
  return print_document(result.document, result.sent);
}

// A setting or a password that stops the batch before it starts.
int refuse(const text& message) {
  print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, message}), false);
  return 1;
}

}  // namespace

int run_batch(const text_list& arguments) {
  const jobs_setting jobs = read_jobs_setting();
  if (!jobs.jobs) {
    return refuse(vx_values::args(tr("%1 must be a whole number from 1 to %2, not: %3"),
                                  {vx_values::latin1(jobs_variable), vx_values::decimal(most_jobs),
                                   vx_values::from_utf8(jobs.text)}));
  }
  batch_settings settings;
  auto bounds = exchange_bounds_from_environment();
  if (const auto* failure = std::get_if<VXGUI::ResultPair>(&bounds)) {
    std::string document = VXGUI::composeJsonFromResultPair(*failure);
    print_document(document, false);
    return 1;
  }
  settings.bounds = std::get<vx_channel::exchange_bounds>(bounds);

  const text host = arguments.at(1);
  const text user = arguments.at(2);
  text password = arguments.at(3);
  if (password == vx_values::latin1(password_placeholder)) {
    password_reading reading = read_password_without_standard_input();
    if (!reading.warning.empty()) std::fprintf(stderr, "%s\n", reading.warning.c_str());
    if (!reading.password) return refuse(reading.failure);
    password = std::move(*reading.password);
  }
  settings.tls = std::make_shared<vx_channel::client_tls>();

  ordered_output output(*jobs.jobs, write_finished);
  interruption interrupt([&output] { output.stop(); },
                         [&output] {
                           output.with_writing_held([] {
                             std::fflush(stdout);
                             std::fflush(stderr);
                             std::_Exit(1);
                           });
                         });
  job_queue queue;
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < *jobs.jobs; ++i) {
    auto serve = [&queue, &output, &settings] {
      while (auto request = queue.pop()) output.complete(request->number, perform(*request, settings));
    };
    try {
      workers.emplace_back(serve);
    } catch (const std::system_error&) {
      if (workers.empty()) return refuse(tr("No thread could be started for the requests"));
      break;
    }
  }

  line_reader reader(STDIN_FILENO, request_line_max_bytes, interrupt.wake_fd());
  bool input_failed = false;
  std::uint64_t lines_read = 0;
  while (output.wait_for_room()) {
    line_reader::result line = reader.next();
    if (line.what == line_reader::status::line) {
      lines_read = line.number;
      request_line parsed = parse_request_line(line.text, line.number);
      if (parsed.blank) continue;
      const std::uint64_t number = output.open();
      if (!parsed.fields) {
        output.complete(number, failure_document(parsed.failure, false));
        continue;
      }
      text_list fields = std::move(*parsed.fields);
      text_list request{host, fields.front(), user, password};
      request.insert(request.end(), std::make_move_iterator(fields.begin() + 1),
                     std::make_move_iterator(fields.end()));
      queue.push({number, std::move(request)});
    } else if (line.what == line_reader::status::overlong) {
      lines_read = line.number;
      output.complete(output.open(), failure_document(overlong_line_failure(line.number), false));
    } else {
      if (line.what == line_reader::status::failed) {
        std::fprintf(stderr, "vx_command: standard input could not be read after line %llu: %s\n",
                     static_cast<unsigned long long>(lines_read), std::strerror(line.error));
        input_failed = true;
      }
      break;
    }
  }
  queue.close();
  for (std::thread& worker : workers) worker.join();
  output.wait_until_written();
  const bool interrupted = interrupt.happened();
  if (interrupted) {
    std::fprintf(stderr, "vx_command: interrupted: standard input was read up to line %llu\n",
                 static_cast<unsigned long long>(lines_read));
  }
  return (output.any_failed() || output.writing_failed() || interrupted || input_failed) ? 1 : 0;
}

}  // namespace vx_cli
