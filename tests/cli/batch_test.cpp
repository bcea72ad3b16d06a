// The pieces of the batch mode that need no server: the request lines, the
// bounded line reader, the ordered window of documents, the jobs setting and
// the command line.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/batch_settings.h"
#include "cli/command_line.h"
#include "cli/line_reader.h"
#include "cli/ordered_output.h"
#include "cli/request_line.h"

namespace {

using vx_values::text_list;

std::string utf8(const vx_values::text& t) { return vx_values::to_utf8(t); }

std::vector<std::string> utf8(const text_list& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(utf8(t));
  return out;
}

TEST(CliBatchLine, ArraysOfStringsAreRequestsEverythingElseNamesItsLine) {
  const std::string not_array = "not a JSON array of strings with the message first";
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
      {"", true, {}, ""},
      {" \t\r", true, {}, ""},
      {"[]", false, {}, not_array},
      {R"({"message": "LIST"})", false, {}, not_array},
      {R"(["LIST", 17])", false, {}, not_array},
      {R"("LIST")", false, {}, not_array},
      {R"(["LIST"] ["X"])", false, {}, not_array},
      {R"(["LIST")", false, {}, not_array},
      {"[\"\xff\"]", false, {}, not_array},
      // No command line can hold a NUL; the trace would end at it.
      {R"(["LIST\u0000x"])", false, {}, "a string holds a NUL character"},
  };
  for (const row& r : rows) {
    const auto parsed = vx_cli::parse_request_line(r.line, 7);
    EXPECT_EQ(parsed.blank, r.blank) << r.line;
    if (r.fields.empty()) {
      EXPECT_FALSE(parsed.fields.has_value()) << r.line;
      if (!r.blank) {
        EXPECT_EQ(utf8(parsed.failure), "line 7: " + r.failure) << r.line;
      }
    } else {
      ASSERT_TRUE(parsed.fields.has_value()) << r.line << " " << utf8(parsed.failure);
      EXPECT_EQ(utf8(*parsed.fields), r.fields) << r.line;
    }
  }
  EXPECT_EQ(utf8(vx_cli::overlong_line_failure(12)), "line 12: longer than 1048576 bytes");
}

// A pipe whose write end the test fills and closes.
struct pipe_pair {
  pipe_pair() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~pipe_pair() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  void write_and_close(const std::string& bytes) {
    std::thread writer([this, bytes] {
      std::size_t at = 0;
      while (at < bytes.size()) {
        const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::close(fds[1]);
      fds[1] = -1;
    });
    writer_ = std::move(writer);
  }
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

TEST(CliBatchReader, AReadableWakeDescriptorInterruptsTheWaitAndDropsAHalfLine) {
  pipe_pair input;
  pipe_pair wake;
  ASSERT_EQ(::write(input.fds[1], "whole\nhalf", 10), 10);
  vx_cli::line_reader reader(input.fds[0], 1024, wake.fds[0]);
  EXPECT_EQ(reader.next().text, "whole");
  ASSERT_EQ(::write(wake.fds[1], "x", 1), 1);
  // The write end stays open: without the wake descriptor this would wait for ever.
  EXPECT_EQ(reader.next().what, vx_cli::line_reader::status::interrupted);
  EXPECT_EQ(reader.next().what, vx_cli::line_reader::status::interrupted);
}

TEST(CliBatchOutput, DocumentsAreWrittenInOrderAsSoonAsEveryEarlierOneIsComplete) {
  std::vector<std::string> written;
  vx_cli::ordered_output output(3, [&](const vx_cli::ordered_output::finished& f) {
    written.push_back(f.document);
    return true;
  });
  auto done = [](const char* document, bool failed = false) {
    vx_cli::ordered_output::finished f;
    f.document = document;
    f.failed = failed;
    return f;
  };
  std::vector<std::uint64_t> numbers;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(output.wait_for_room());
    numbers.push_back(output.open());
  }
  output.complete(numbers[2], done("c"));
  output.complete(numbers[1], done("b", true));
  EXPECT_TRUE(written.empty()) << "nothing before the first is complete";
  output.complete(numbers[0], done("a"));
  EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(output.any_failed());
  output.wait_until_written();

  // A full window holds the reader until a document is written.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(output.wait_for_room());
    numbers.push_back(output.open());
  }
  std::thread completer([&] { output.complete(numbers[3], done("d")); });
  EXPECT_TRUE(output.wait_for_room());
  completer.join();
  EXPECT_EQ(written.back(), "d");
  output.stop();
  EXPECT_FALSE(output.wait_for_room());
  output.complete(numbers[5], done("f"));
  output.complete(numbers[4], done("e"));
  output.wait_until_written();
  EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(CliBatchOutput, AFailedWriteDropsTheRestAndStopsTheReading) {
  int calls = 0;
  vx_cli::ordered_output output(2, [&](const vx_cli::ordered_output::finished&) {
    ++calls;
    return false;
  });
  ASSERT_TRUE(output.wait_for_room());
  const auto first = output.open();
  ASSERT_TRUE(output.wait_for_room());
  const auto second = output.open();
  output.complete(second, {});
  output.complete(first, {});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(output.writing_failed());
  EXPECT_FALSE(output.wait_for_room());
  output.wait_until_written();
}

TEST(CliBatchSettings, JobsAreAWholeNumberFromOneToTheCeiling) {
  struct row {
    const char* value;  // null: unset
    std::optional<unsigned> jobs;
  };
  const row rows[] = {{nullptr, 1u},  {"", 1u},          {"1", 1u},         {"4", 4u},
                      {"64", 64u},    {"0064", 64u},     {"65", std::nullopt}, {"0", std::nullopt},
                      {"-1", std::nullopt}, {"4 ", std::nullopt}, {"four", std::nullopt},
                      {"99999999999999999999999", std::nullopt}};
  for (const row& r : rows) {
    if (r.value == nullptr) {
      ::unsetenv(vx_cli::jobs_variable);
    } else {
      ::setenv(vx_cli::jobs_variable, r.value, 1);
    }
    const auto setting = vx_cli::read_jobs_setting();
    EXPECT_EQ(setting.jobs, r.jobs) << (r.value ? r.value : "unset");
    if (r.value != nullptr) {
      EXPECT_EQ(setting.text, r.value);
    }
  }
  ::unsetenv(vx_cli::jobs_variable);
}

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
