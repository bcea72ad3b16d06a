/*
 * Runs a batch. run_batch checks standard input and the settings, takes the host, user and
 * password (wiping the argument copies), prepares one shared TLS context and hands over to a
 * batch_session. The session reads lines on the calling thread and numbers each non-blank one
 * through ordered_output. A refused line is completed at once; a request is queued for worker
 * threads, which complete it with perform_request. ordered_output calls write() with finished
 * results, which puts each trace on standard error and each document on standard output. An
 * interruption object turns the first signal into the end of reading and the second into
 * abandon().
 */
#include "cli/batch/batch_mode.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cli/batch/batch_request.h"
#include "cli/batch/interruption.h"
#include "cli/batch/job_queue.h"
#include "cli/batch/line_reader.h"
#include "cli/batch/ordered_output.h"
#include "cli/batch/request_line.h"
#include "cli/document_output.h"
#include "cli/jsoncomposing.h"
#include "cli/password_source.h"
#include "values/message_text.h"

namespace vx_cli {

namespace {

using vx_values::text;
using vx_values::tr;

// A setting, a password or a lack of resources that stops the batch before
// anything is read; `why` is the class of the refusal.
int refuse(const text& message, outcome_class why, status_set statuses) {
  // A refusal is still printed as a failure document; when even that cannot be printed, the status
  // is output_failed instead of `why`.
  const bool printed = print_document(VXGUI::composeJsonFromResultPair({VXGUI::Failure, message}), false);
  return exit_status(printed ? why : outcome_class::output_failed, statuses);
}

// The result is ignored, since standard error is the last place to report to. A stop_fd other than
// -1 lets the write give way after a second signal.
void say(const std::string& line, int stop_fd = -1) { (void)write_all(STDERR_FILENO, line + '\n', stop_fd); }

std::string read_up_to(std::uint64_t line) {
  return "standard input was read up to line " + std::to_string(line);
}

// The requests of standard input, the workers that send them and the output
// that puts their documents in order.
class batch_session {
 public:
  batch_session(const batch_context& context, unsigned jobs, status_set statuses)
      : context_(context), jobs_(jobs), statuses_(statuses) {}
  // Closing the queue makes every pop() return nothing once the queue is drained, so the joins
  // end; on its normal path run() has already emptied workers_.
  ~batch_session() {
    queue_.close();
    for (std::thread& worker : workers_) worker.join();
  }
  batch_session(const batch_session&) = delete;
  batch_session& operator=(const batch_session&) = delete;

  // Reads, sends and writes everything; the exit status.
  int run(std::string key_warnings) {
    try {
      // Both actions run on the watcher thread. The first signal calls output_.stop() and also
      // makes first_fd readable, which ends the line reader's wait; the second calls abandon().
      interrupt_.emplace([this](int) { output_.stop(); }, [this](int signal) { abandon(signal); });
    } catch (const std::system_error& e) {
      return refuse(vx_values::arg(tr("The batch cannot watch for interruptions: %1"), vx_values::from_utf8(e.what())),
                    outcome_class::not_reached, statuses_);
    }
    // Every later write gets this descriptor, so that after a second signal a write that is not
    // being taken gives way.
    stop_fd_ = interrupt_->second_fd();
    // Fewer threads than asked for is enough; none means that no request could be sent.
    if (!start_workers()) {
      return refuse(tr("No thread could be started for the requests"), outcome_class::not_reached, statuses_);
    }

    const bool input_failed = !read_requests(std::move(key_warnings));
    // The order matters: closing lets the workers drain what was queued and return, the joins
    // ensure every opened number has been completed, and only then can the output be waited for.
    queue_.close();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    output_.wait_until_written();
    // An interruption outranks every other outcome, for example SIGINT (2) gives 130 and SIGTERM
    // (15) gives 143.
    if (const int signal = interrupt_->first_signal()) {
      say("vx_command: interrupted: " + read_up_to(lines_read_));
      return 128 + signal;
    }
    // A document that could not be written, or input that could not be read, overrides the worst
    // class among the written documents.
    const bool output_lost = output_.writing_failed() || input_failed;
    return exit_status(output_lost ? outcome_class::output_failed : output_.worst_written(), statuses_);
  }

 private:
  bool start_workers() {
    // A thread that fails to start ends the loop, and the batch runs with the threads already
    // started.
    for (unsigned i = 0; i < jobs_; ++i) {
      try {
        workers_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return !workers_.empty();
  }

  void serve() {
    // Returns once the queue is closed and empty. Every popped job is completed, whether sent or
    // not, so each number that output_.open() gave out is finished.
    while (auto job = queue_.pop()) {
      // Nobody would learn what a request did once its document is lost.
      if (lost_ || abandoning_) {
        output_.complete(job->number, unsent_request(job->line));
      } else {
        output_.complete(job->number, perform_request(*job, context_));
      }
    }
  }

  // False when standard input could not be read.
  bool read_requests(std::string key_warnings) {
    // Lines are bounded by request_line_max_bytes, and the first signal's descriptor ends a wait
    // for input.
    line_reader reader(STDIN_FILENO, request_line_max_bytes, interrupt_->first_fd());
    // A line is read only after wait_for_room() returns true; when it returns false, reading stops
    // as it does at the end of input.
    while (output_.wait_for_room()) {
      line_reader::result line = reader.next();
      switch (line.what) {
        case line_reader::status::line: {
          lines_read_ = line.number;
          request_line parsed = parse_request_line(line.text, line.number);
          // Blank lines take no document number.
          if (parsed.blank) break;
          const std::uint64_t number = output_.open();
          if (!parsed.request) {
            // A line that does not parse gets its refusal document in its own place, without going
            // through a worker.
            output_.complete(number, refused_line(line.number, parsed.failure));
          } else {
            queue_.push({number, line.number, std::move(*parsed.request), std::move(key_warnings)});
            // The key files' warnings go with the first queued request only; clear() leaves the
            // moved-from string empty for the requests after it.
            key_warnings.clear();
          }
          break;
        }
        case line_reader::status::overlong:
          lines_read_ = line.number;
          output_.complete(output_.open(), refused_line(line.number, overlong_line_failure(line.number)));
          break;
        // The documents already opened are still finished; returning false makes the exit status
        // output_failed.
        case line_reader::status::failed:
          say("vx_command: standard input could not be read after line " + std::to_string(lines_read_) + ": " +
              std::strerror(line.error));
          return false;
        case line_reader::status::end:
        case line_reader::status::interrupted:
          return true;
      }
    }
    return true;
  }

  // Writes one finished request, in order (ordered_output's writer).
  bool write(const ordered_output::finished& result) {
    // After a second signal nothing more is written, and returning false reports the document as
    // not written.
    if (abandoning_) return false;
    // Once standard output has failed, each later document only gets its line named on standard
    // error.
    if (lost_) {
      (void)write_all(STDERR_FILENO, lost_document_message(result.line, 0, result.sent), stop_fd_);
      return false;
    }
    // The trace goes before its document; if that write was abandoned, the document is not
    // attempted.
    if (!result.trace.empty() &&
        write_all(STDERR_FILENO, result.trace, stop_fd_).what == write_outcome::status::abandoned) {
      return false;
    }
    // An unsent request has no document.
    if (!result.document) return false;
    const write_outcome written = write_document(STDOUT_FILENO, *result.document, stop_fd_);
    // Only a failure, not an abandoned write, marks the output as lost, which stops serve() from
    // sending later requests.
    if (written.what == write_outcome::status::failed) {
      lost_ = true;
      (void)write_all(STDERR_FILENO, lost_document_message(result.line, written.error, result.sent), stop_fd_);
    }
    return written.what == write_outcome::status::written;
  }

  // The second signal: ends the program once no document is being written,
  // and at once when the one being written is not taken.
  [[noreturn]] void abandon(int signal) {
    // Read by serve() and write(): from now on no further request is sent and no further document
    // is written.
    abandoning_ = true;
    output_.with_writing_held([this, signal] {
      // The stop descriptor is readable: only what standard error takes at once.
      say("vx_command: interrupted again, the requests in flight abandoned: " + read_up_to(lines_read_), stop_fd_);
      std::_Exit(128 + signal);
    });
    // Reached only if with_writing_held returns without running its action; _Exit ends the process
    // without running destructors or joining the workers.
    std::_Exit(128 + signal);
  }

  const batch_context& context_;
  const unsigned jobs_;
  const status_set statuses_;
  // Declared after jobs_ because members are initialized in declaration order, and this
  // initializer reads jobs_.
  ordered_output output_{jobs_, [this](const ordered_output::finished& result) { return write(result); }};
  job_queue queue_;
  std::vector<std::thread> workers_;
  std::optional<interruption> interrupt_;
  int stop_fd_ = -1;
  // Atomic because abandon() reads it on the watcher thread while the reading thread updates it.
  std::atomic<std::uint64_t> lines_read_{0};
  std::atomic<bool> abandoning_{false};
  // Atomic because workers read it in serve() while write() sets it.
  std::atomic<bool> lost_{false};  // a document could not be written
};

}  // namespace

int run_batch(vx_values::text_list& arguments, const settings& chosen, const standard_descriptors& found) {
  const status_set statuses = statuses_of(chosen);
  // Checked before anything else, since a batch has no other source of requests.
  if (found.input_closed || !standard_input_readable()) {
    say(std::string("vx_command: standard input is ") + (found.input_closed ? "closed" : "not open for reading") +
        ", and a batch reads its requests there");
    return exit_status(outcome_class::usage, statuses);
  }
  if (!chosen.statuses.value) return refuse(chosen.statuses.failure, outcome_class::usage, statuses);
  if (!chosen.jobs.value) return refuse(chosen.jobs.failure, outcome_class::usage, statuses);
  if (!chosen.bounds.value) return refuse(chosen.bounds.failure, outcome_class::usage, statuses);

  batch_context context;
  context.shared.host = arguments.at(1);
  context.shared.user = arguments.at(2);
  context.shared.password = arguments.at(3);
  // The argument's copy of the password is wiped as soon as it has been taken.
  wipe(arguments.at(3));
  // The placeholder means the password is read from a file, a descriptor or the terminal, never
  // from standard input, which carries the requests.
  if (context.shared.password == vx_values::latin1(password_placeholder)) {
    password_reading reading = read_password_without_standard_input(chosen);
    if (!reading.warning.empty()) say(reading.warning);
    if (!reading.password) return refuse(reading.failure, outcome_class::usage, statuses);
    context.shared.password = std::move(*reading.password);
    wipe(*reading.password);
  }
  context.bounds = *chosen.bounds.value;
  context.server_name = chosen.server_name;
  // One context is shared by all workers, and it keeps the sessions that later connections offer.
  context.tls = std::make_shared<vx_channel::client_tls>();
  // Loaded before any request, so that the warnings belong to the first
  // request whichever of the workers reaches its server first.
  std::string key_warnings;
  (void)context.tls->prepare([&key_warnings](const std::string& line) { key_warnings += line + '\n'; });

  // The session is destroyed, joining its workers, before `context`, which the workers refer to,
  // goes out of scope.
  batch_session session(context, *chosen.jobs.value, statuses);
  return session.run(std::move(key_warnings));
}

}  // namespace vx_cli
