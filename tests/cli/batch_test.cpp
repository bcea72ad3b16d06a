// The pieces of the batch mode that need no server: the request lines, the
// bounded line reader, the ordered window of documents, the job queue, the
// interruption and the command line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/batch/interruption.h"
#include "cli/batch/job_queue.h"
#include "cli/batch/line_reader.h"
#include "cli/batch/ordered_output.h"
#include "cli/batch/request_line.h"
#include "cli/command_line.h"
#include "tests/support/process.h"

namespace {

using vx_values::text_list;

std::string utf8(const vx_values::text& t) { return vx_values::to_utf8(t); }

std::vector<std::string> utf8(const text_list& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(utf8(t));
  return out;
}

TEST(CliBatchLine, ArraysOfTheMessageAndItsArgumentsAreRequestsEverythingElseNamesItsLine) {
  const std::string not_array = "not a JSON array of strings with the message first";
  // An empty `fields` means a failure is expected, except on blank rows, which also leave `fields`
  // empty.
  struct row {
    std::string line;
    bool blank;
    std::vector<std::string> fields;  // empty: a failure
    std::string failure;
  };
  const row rows[] = {
      {R"(["KILL TASK:", "17"])", false, {"KILL TASK:", "17"}, ""},
      {R"(  ["LIST"]  )", false, {"LIST"}, ""},
      {"[\"\\u00e9t\\u00e9\", \"a\\\"b\"]\r", false, {"\xc3\xa9t\xc3\xa9", "a\"b"}, ""},
      {R"([""])", false, {""}, ""},
      // What a script's JSON writer makes of a number: sent as written.
      {R"(["KILL TASK:", 17, -3, 0, "x", 18446744073709551616])", false,
       {"KILL TASK:", "17", "-3", "0", "x", "18446744073709551616"}, ""},
      {R"(["A",-0])", false, {"A", "-0"}, ""},
      {"", true, {}, ""},
      {" \t\r", true, {}, ""},
      {"[]", false, {}, not_array},
      {R"({"message": "LIST"})", false, {}, not_array},
      {R"(["LIST", 1.5])", false, {}, not_array},
      {R"(["LIST", 1e3])", false, {}, not_array},
      {R"(["LIST", 1E3])", false, {}, not_array},
      {R"([17, "LIST"])", false, {}, not_array},
      {R"(["LIST", true])", false, {}, not_array},
      {R"(["LIST", null])", false, {}, not_array},
      {R"(["LIST", ["x"]])", false, {}, not_array},
      {R"(["LIST", {}])", false, {}, not_array},
      {R"("LIST")", false, {}, not_array},
      {"17", false, {}, not_array},
      {R"(["LIST"] ["X"])", false, {}, not_array},
      {R"(["LIST"],)", false, {}, not_array},
      {R"(["LIST",])", false, {}, not_array},
      {R"(["LIST")", false, {}, not_array},
      {R"(["LIST"] // note)", false, {}, not_array},
      {"[\"\xff\"]", false, {}, not_array},
      // No command line can hold a NUL; the trace would end at it.
      {R"(["LIST\u0000x"])", false, {}, "a string holds a NUL character"},
      {R"(["LIST", "\u0000"])", false, {}, "a string holds a NUL character"},
  };
  // Each row is checked on its own, so one bad row still lets the rest report.
  for (const row& r : rows) {
    const auto parsed = vx_cli::parse_request_line(r.line, 7);
    EXPECT_EQ(parsed.blank, r.blank) << r.line;
    if (r.fields.empty()) {
      EXPECT_FALSE(parsed.request.has_value()) << r.line;
      // Blank lines are skipped rather than failed, so their failure text is not checked.
      if (!r.blank) {
        EXPECT_EQ(utf8(parsed.failure), "line 7: " + r.failure) << r.line;
      }
    } else {
      ASSERT_TRUE(parsed.request.has_value()) << r.line << " " << utf8(parsed.failure);
      // The message and its arguments are put back into one flat list, so they compare directly
      // with the array the line held.
      text_list fields{parsed.request->message};
      fields.insert(fields.end(), parsed.request->arguments.begin(), parsed.request->arguments.end());
      EXPECT_EQ(utf8(fields), r.fields) << r.line;
      // A request read from a line carries no host, user or password of its own; those stay empty.
      EXPECT_TRUE(parsed.request->host.empty() && parsed.request->user.empty() && parsed.request->password.empty());
    }
  }
  // The overlong failure names the limit of 1048576 bytes, with the line number given to it.
  EXPECT_EQ(utf8(vx_cli::overlong_line_failure(12)), "line 12: longer than 1048576 bytes");
}

// A pipe whose write end the test fills and closes.
struct pipe_pair {
  // `fds` starts at -1 so the destructor can tell which ends were opened and are still open.
  pipe_pair() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  // Only ends still open are closed; the writer thread marks the write end -1 once it has closed
  // it.
  ~pipe_pair() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  // The bytes are written on a thread because a pipe buffers only so much. Writing 300 KiB on the
  // test's own thread would block before the reader ever ran.
  void write_and_close(const std::string& bytes) {
    // `bytes` is captured by value, so the thread keeps its own copy after the caller's string is
    // gone.
    std::thread writer([this, bytes] {
      std::size_t at = 0;
      while (at < bytes.size()) {
        const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
        // On an error or a zero-byte write the loop gives up, and the write end is still closed so
        // the reader sees the end.
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::close(fds[1]);
      fds[1] = -1;
    });
    writer_ = std::move(writer);
  }
  // This must run before the pair is destroyed, since destroying a joinable `std::thread` calls
  // `std::terminate`.
  void join() {
    if (writer_.joinable()) writer_.join();
  }
  int fds[2] = {-1, -1};
  std::thread writer_;
};

TEST(CliBatchReader, LinesAreBoundedAndNumberedAndALastLineWithoutEndCounts) {
  using status = vx_cli::line_reader::status;
  pipe_pair input;
  // Lines longer than a read block, an overlong one between two good ones.
  const std::string long_ok(100 * 1024, 'a');
  const std::string too_long(300 * 1024, 'b');
  input.write_and_close("one\n\n" + long_ok + "\n" + too_long + "\nafter\nlast");
  // The 200 KiB limit falls between the sizes of `long_ok` and `too_long`.
  vx_cli::line_reader reader(input.fds[0], 200 * 1024);
  struct expected {
    status what;
    std::string text;
    std::uint64_t number;
  };
  const expected lines[] = {{status::line, "one", 1},      {status::line, "", 2},
                            {status::line, long_ok, 3},    {status::overlong, "", 4},
                            {status::line, "after", 5},    {status::line, "last", 6},
                            {status::end, "", 6},          {status::end, "", 6}};
  for (const expected& e : lines) {
    const auto line = reader.next();
    EXPECT_EQ(line.what, e.what) << e.number;
    EXPECT_EQ(line.text, e.text) << e.number;
    EXPECT_EQ(line.number, e.number);
  }
  input.join();
}

// The bound once counted the carriage return of a CRLF line end, and a byte
// order mark cost the first line its request.
TEST(CliBatchReader, NeitherALineEndsCarriageReturnNorAByteOrderMarkCountsOrStays) {
  using status = vx_cli::line_reader::status;
  // The three bytes of a UTF-8 byte order mark.
  const std::string bom = "\xEF\xBB\xBF";
  // Each reader below is limited to `longest.size()`, 16 bytes, so `longest` is the longest line
  // that fits.
  const std::string longest(16, 'x');
  struct expected {
    status what;
    std::string text;
  };
  struct row {
    std::string input;
    std::vector<expected> lines;
  };
  // Traces: a byte order mark is dropped only at the very start, so the one before "x" stays. The
  // CR of a CRLF neither stays nor counts, so 16 x's plus CRLF fit. A lone CR stays, so 16 x's
  // plus CR make 17 bytes and are overlong. Two bytes of a mark are not a mark: they stay and
  // count, 2 + 14 = 16.
  const row rows[] = {
      {bom + longest + "\r\n" + longest + "\r\n" + bom + "x\n",
       {{status::line, longest}, {status::line, longest}, {status::line, bom + "x"}}},
      {bom + "\r\n", {{status::line, ""}}},
      {longest + "y\r\n", {{status::overlong, ""}}},
      // Not a line end: a carriage return without its line feed, or inside a line.
      {longest + "\r", {{status::overlong, ""}}},
      {"a\rb\r\r\n" + longest.substr(1) + "\r", {{status::line, "a\rb\r"}, {status::line, longest.substr(1) + "\r"}}},
      {"\xEF\xBB" + longest.substr(2) + "\n", {{status::line, "\xEF\xBB" + longest.substr(2)}}},
  };
  for (const row& r : rows) {
    pipe_pair input;
    input.write_and_close(r.input);
    // The limit is 16 bytes for every row.
    vx_cli::line_reader reader(input.fds[0], longest.size());
    for (const expected& e : r.lines) {
      const auto line = reader.next();
      EXPECT_EQ(line.what, e.what) << r.input;
      EXPECT_EQ(line.text, e.text) << r.input;
    }
    // Once a row's lines are read, the very next call must report the end.
    EXPECT_EQ(reader.next().what, status::end) << r.input;
    input.join();
  }
}

TEST(CliBatchReader, AReadableWakeDescriptorInterruptsTheWaitAndDropsAHalfLine) {
  pipe_pair input;
  pipe_pair wake;
  // "whole\n" is 6 bytes and "half" is 4, so all 10 must go in; the write end stays open.
  ASSERT_EQ(::write(input.fds[1], "whole\nhalf", 10), 10);
  vx_cli::line_reader reader(input.fds[0], 1024, wake.fds[0]);
  EXPECT_EQ(reader.next().text, "whole");
  // Making the wake descriptor readable is what ends the wait for the rest of "half".
  ASSERT_EQ(::write(wake.fds[1], "x", 1), 1);
  // The write end stays open: without the wake descriptor this would wait for ever.
  EXPECT_EQ(reader.next().what, vx_cli::line_reader::status::interrupted);
  // The interruption sticks: a later call reports it again, and the half line is never returned.
  EXPECT_EQ(reader.next().what, vx_cli::line_reader::status::interrupted);
}

// The window holds 3 documents. The callback stands in for the writer and reports every write as
// succeeding.
TEST(CliBatchOutput, DocumentsAreWrittenInOrderAsSoonAsEveryEarlierOneIsComplete) {
  std::vector<std::string> written;
  vx_cli::ordered_output output(3, [&](const vx_cli::ordered_output::finished& f) {
    written.push_back(vx_values::to_utf8(f.document->second.as_text()));
    return true;
  });
  // Builds a successful finished document with the given text; `failed` marks it for `any_failed`.
  auto done = [](const char* document, bool failed = false) {
    vx_cli::ordered_output::finished f;
    f.document = VXGUI::ResultPair{VXGUI::Success, vx_values::from_utf8(document)};
    f.failed = failed;
    return f;
  };
  std::vector<std::uint64_t> numbers;
  // `open` hands out the numbers that `complete` takes back; three opens fill the window.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(output.wait_for_room());
    numbers.push_back(output.open());
  }
  // "c" and "b" finish first but wait, since "a" ahead of them is not complete.
  output.complete(numbers[2], done("c"));
  output.complete(numbers[1], done("b", true));
  EXPECT_TRUE(written.empty()) << "nothing before the first is complete";
  // Completing "a" releases all three at once, in window order.
  output.complete(numbers[0], done("a"));
  EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(output.any_failed());
  output.wait_until_written();

  // A full window holds the reader until a document is written.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(output.wait_for_room());
    numbers.push_back(output.open());
  }
  // With d, e and f open the window is full. Completing "d", the oldest, writes it and frees a
  // slot, whichever thread runs first.
  std::thread completer([&] { output.complete(numbers[3], done("d")); });
  EXPECT_TRUE(output.wait_for_room());
  completer.join();
  EXPECT_EQ(written.back(), "d");
  // After `stop`, `wait_for_room` refuses more documents. Those already open are still written in
  // order: "f" waits for "e".
  output.stop();
  EXPECT_FALSE(output.wait_for_room());
  output.complete(numbers[5], done("f"));
  output.complete(numbers[4], done("e"));
  output.wait_until_written();
  EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

// The batch's class is that of the most severe document written; one that
// could not be written counts for nothing here (the batch's own status says
// it was lost).
TEST(CliBatchOutput, WorstWrittenClassRanksTheWrittenDocuments) {
  using vx_cli::outcome_class;
  // A line of 0 makes the callback report a failed write.
  vx_cli::ordered_output output(8, [&](const vx_cli::ordered_output::finished& f) { return f.line != 0; });
  // With nothing written, the class starts at success.
  EXPECT_EQ(output.worst_written(), outcome_class::success) << "nothing written yet";
  const auto finished = [](std::uint64_t line, outcome_class what) {
    vx_cli::ordered_output::finished f;
    f.line = line;
    f.outcome = what;
    return f;
  };
  // The worst column fixes the ranking: not_reached outranks success, and server_refused ranks no
  // higher than not_reached. outcome_unknown outranks both, and usage ranks no higher. The
  // output_failed document is never written, so it changes nothing.
  const struct {
    std::uint64_t line;  // 0: the write fails
    outcome_class what;
    outcome_class worst;
  } steps[] = {
      {1, outcome_class::success, outcome_class::success},
      {2, outcome_class::not_reached, outcome_class::not_reached},
      {3, outcome_class::server_refused, outcome_class::not_reached},
      {4, outcome_class::outcome_unknown, outcome_class::outcome_unknown},
      {5, outcome_class::usage, outcome_class::outcome_unknown},
      {0, outcome_class::output_failed, outcome_class::outcome_unknown},
  };
  for (const auto& step : steps) {
    // Opening and completing at once makes each document the oldest open one, so it is handed to
    // the writer straight away.
    output.complete(output.open(), finished(step.line, step.what));
    EXPECT_EQ(output.worst_written(), step.worst) << step.line;
  }
}

TEST(CliBatchOutput, AfterAFailedWriteTheRestIsHandedOverInOrderAndTheReadingStops) {
  std::vector<std::uint64_t> handed;
  vx_cli::ordered_output output(3, [&](const vx_cli::ordered_output::finished& f) {
    handed.push_back(f.line);
    return f.line != 1;
  });
  std::vector<std::uint64_t> numbers;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(output.wait_for_room());
    numbers.push_back(output.open());
  }
  auto line = [](std::uint64_t number) {
    vx_cli::ordered_output::finished f;
    f.line = number;
    f.failed = true;
    return f;
  };
  output.complete(numbers[2], line(3));
  output.complete(numbers[1], line(2));
  output.complete(numbers[0], line(1));
  EXPECT_EQ(handed, (std::vector<std::uint64_t>{1, 2, 3})) << "so that the writer can say what is lost";
  EXPECT_TRUE(output.writing_failed());
  EXPECT_TRUE(output.any_failed()) << "a document written after the failed one had result 0";
  // `line()` sets only the line number and `failed`, leaving the outcome at its default.
  EXPECT_EQ(output.worst_written(), vx_cli::outcome_class::success) << "line() leaves the class alone";
  // A failed write also stops the reading: no more room is offered.
  EXPECT_FALSE(output.wait_for_room());
  output.wait_until_written();
}

// Four workers pop until the queue is closed and drained. Together they take each of the 200 jobs
// exactly once, in whatever interleaving.
TEST(CliBatchQueue, JobsComeOutInOrderToManyWorkersAndEndOnceClosed) {
  vx_cli::job_queue queue;
  std::mutex mutex;
  std::vector<std::uint64_t> taken;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      while (auto job = queue.pop()) {
        const std::lock_guard<std::mutex> lock(mutex);
        taken.push_back(job->line);
      }
    });
  }
  for (std::uint64_t i = 1; i <= 200; ++i) {
    vx_cli::batch_job job;
    // `number` counts from 0 and `line` from 1, so each job's line is its number plus one.
    job.number = i - 1;
    job.line = i;
    queue.push(std::move(job));
  }
  queue.close();
  for (std::thread& worker : workers) worker.join();
  // Sorted because the order across workers is not fixed; the check is that every line came out
  // once.
  std::sort(taken.begin(), taken.end());
  ASSERT_EQ(taken.size(), 200u);
  for (std::uint64_t i = 0; i < 200; ++i) EXPECT_EQ(taken[i], i + 1);
  // A closed, empty queue returns no job at once instead of waiting.
  EXPECT_FALSE(queue.pop().has_value());
}

// Waits at most five seconds for `done`.
template <typename Done>
bool eventually(Done done) {
  // 500 tries of 10 ms make five seconds. `done` is checked once more after the loop, so a
  // condition met during the last sleep still counts.
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(CliBatchInterruption, FirstSignalWakesTheReaderSecondRunsTheLastActionWithItsNumber) {
  const vx_test::default_interrupt_actions defaults;
  // SIGINT's disposition from before is kept to compare with the one left after `interrupt` is
  // destroyed.
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  {
    // The first callback gets the first signal and the second gets the next one. Each also makes
    // its own descriptor readable.
    vx_cli::interruption interrupt([&](int signal) { first = signal; }, [&](int signal) { second = signal; });
    pollfd readable[2] = {{interrupt.first_fd(), POLLIN, 0}, {interrupt.second_fd(), POLLIN, 0}};
    // A timeout of 0 makes `poll` return at once; 0 means neither descriptor is readable yet.
    EXPECT_EQ(::poll(readable, 2, 0), 0);
    EXPECT_EQ(interrupt.first_signal(), 0);

    ASSERT_EQ(::raise(SIGTERM), 0);
    // The signal is waited for with `eventually` rather than checked right after `raise`.
    ASSERT_TRUE(eventually([&] { return first != 0; }));
    EXPECT_EQ(first, SIGTERM);
    EXPECT_EQ(interrupt.first_signal(), SIGTERM);
    // After one signal only the first descriptor is readable.
    EXPECT_EQ(::poll(readable, 2, 0), 1);
    EXPECT_NE(readable[0].revents & POLLIN, 0);

    // Either signal can come first or second: here SIGTERM was first and SIGINT is second.
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_TRUE(eventually([&] { return second != 0; }));
    EXPECT_EQ(second, SIGINT);
    EXPECT_EQ(::poll(readable, 2, 0), 2);
  }
  // The handlers are gone again: the test's own dispositions are back.
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, before.sa_handler);
}

// SIGTERM is set to be ignored before the interruption is built, and it must stay ignored.
TEST(CliBatchInterruption, ASignalTheCallerIgnoresStaysIgnored) {
  const vx_test::default_interrupt_actions defaults;
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGTERM, &ignored, &previous), 0);
  std::atomic<int> first{0};
  {
    vx_cli::interruption interrupt([&](int signal) { first = signal; }, [](int) {});
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    // The ignored SIGTERM does nothing, so the SIGINT after it is the first signal the
    // interruption sees.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_TRUE(eventually([&] { return first != 0; }));
    EXPECT_EQ(first, SIGINT);
  }
  ::sigaction(SIGTERM, &previous, nullptr);
}

// After `--batch` exactly three words must follow: host, user and password, with "-" allowed as
// the password. The option is matched by exact case, and it counts only as the first word; later
// it is just part of a request.
TEST(CliBatchArguments, BatchTakesExactlyHostUserAndPassword) {
  auto kind = [](std::initializer_list<const char*> texts) {
    text_list list;
    for (const char* t : texts) list.push_back(vx_values::from_utf8(t));
    return vx_cli::classify(list);
  };
  EXPECT_EQ(kind({"--batch", "host", "user", "pw"}), vx_cli::command_kind::batch);
  EXPECT_EQ(kind({"--batch", "host", "user", "-"}), vx_cli::command_kind::batch);
  EXPECT_EQ(kind({"--batch"}), vx_cli::command_kind::wrong_count);
  EXPECT_EQ(kind({"--batch", "host", "user"}), vx_cli::command_kind::wrong_count);
  EXPECT_EQ(kind({"--batch", "host", "user", "pw", "extra"}), vx_cli::command_kind::wrong_count);
  EXPECT_EQ(kind({"--Batch", "host", "user", "pw"}), vx_cli::command_kind::unknown_option);
  EXPECT_EQ(kind({"host", "--batch", "user", "pw"}), vx_cli::command_kind::request);
}

}  // namespace
