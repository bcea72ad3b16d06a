#pragma once
// The documents of a batch in input order: each is written as soon as it and
// every earlier one are complete, and at most `window` requests are open
// (read but not yet written) at once, so that memory stays bounded however
// long the input is. Thread-safe: requests complete on any thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "replies/server_reply.h"

namespace vx_cli {

class ordered_output {
 public:
  struct finished {
    // The result, written as its document when its turn comes (a payload's
    // list from the payload's bytes, which it keeps till then); none for a
    // request that was not sent because an earlier document was lost.
    std::optional<VXGUI::ResultPair> document;
    std::string trace;     // the request's lines for standard error, each with its line end
    std::uint64_t line = 0;  // the input line it answers
    bool failed = false;     // the document's result is 0
    outcome_class outcome = outcome_class::success;  // the class of the document's outcome
    bool sent = false;       // the request went to the server
  };
  // Writes one finished request; false when its document was not written.
  // Called on one thread at a time, without the output's lock held (so that
  // stop() and the other calls never wait for a write), and for every
  // request in order, also after one was not written (so that it can say
  // what is lost).
  using writer = std::function<bool(const finished&)>;

  // At most `window` requests open at once; `write` as above.
  ordered_output(std::size_t window, writer write);
  ordered_output(const ordered_output&) = delete;
  ordered_output& operator=(const ordered_output&) = delete;

  // Waits until fewer than `window` requests are open. False (at once) after
  // stop() or a failed write.
  bool wait_for_room();
  // Opens the next request and returns its number. Called by one thread, after
  // wait_for_room() said there is room.
  std::uint64_t open();
  // Hands over request `number`. Unless another thread is writing (which
  // then takes it), writes it and every later one that is complete, in
  // order, on the calling thread.
  void complete(std::uint64_t number, finished result);
  // Waits until every opened request has been handed over.
  void wait_until_written();
  // Makes wait_for_room() return false from now on.
  void stop();
  // Keeps any write from starting, waits until none runs and runs `last`,
  // which is expected not to return (it ends the program).
  void with_writing_held(const std::function<void()>& last);

  bool any_failed() const;      // a written document had result 0
  bool writing_failed() const;  // a document was not written; wait_for_room() is false from then on
  // The most severe class (more_severe()) of the written documents; success
  // when none was written.
  outcome_class worst_written() const;

 private:
  const std::size_t window_;
  const writer write_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t next_open_ = 0;
  std::uint64_t next_write_ = 0;
  std::map<std::uint64_t, finished> waiting_;  // complete, behind an earlier one
  bool stopped_ = false;
  bool writing_ = false;  // a thread is in write_
  bool held_ = false;     // no write is to start
  bool any_failed_ = false;
  outcome_class worst_written_ = outcome_class::success;
  bool writing_failed_ = false;
};

}  // namespace vx_cli
