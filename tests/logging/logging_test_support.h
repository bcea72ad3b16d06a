#pragma once
// Shared pieces of the logging tests: a recording destination, console
// capture, and a fixture that gives every test a fresh installation root
// with the framework in its default configuration.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "logging/vx_logger.h"
#include "tests/support/logged_root.h"

namespace logging_test {

// What a RecordingLogger saw; shared so that it outlives the destination.
struct Record {
  std::mutex mutex;
  std::vector<std::string> texts;
  int finalized = 0;
  bool destroyed = false;
  int writing = 0;
  bool destroyed_while_writing = false;

  std::vector<std::string> snapshot() {
    std::lock_guard<std::mutex> lock(mutex);
    return texts;
  }
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return texts.size();
  }
};

// A destination of any type that records its texts. With a gate it blocks
// inside each write until the gate opens.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int waiting = 0;

  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  // Bounded so that a broken test cannot hang CI.
  bool wait_for_waiters(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return waiting >= count; });
  }
  void pass() {
    std::unique_lock<std::mutex> lock(mutex);
    ++waiting;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
  }
};

class RecordingLogger : public VxDestination::VxLogger {
 public:
  RecordingLogger(VxDestination::DestinationType type, std::shared_ptr<Record> record,
                  std::shared_ptr<Gate> gate = nullptr)
      : VxLogger(type), record_(std::move(record)), gate_(std::move(gate)) {}
  ~RecordingLogger() override {
    std::lock_guard<std::mutex> lock(record_->mutex);
    record_->destroyed = true;
    if (record_->writing != 0) record_->destroyed_while_writing = true;
  }

 protected:
  std::int32_t write_log_impl(const vx_unistring_t& text) override {
    {
      std::lock_guard<std::mutex> lock(record_->mutex);
      ++record_->writing;
    }
    if (gate_) gate_->pass();
    std::lock_guard<std::mutex> lock(record_->mutex);
    record_->texts.push_back(text);
    --record_->writing;
    return 0;
  }
  void write_log_finalize_impl() override {
    std::lock_guard<std::mutex> lock(record_->mutex);
    ++record_->finalized;
  }

 private:
  std::shared_ptr<Record> record_;
  std::shared_ptr<Gate> gate_;
};

inline std::unique_ptr<VxDestination::VxLogger> recorder(VxDestination::DestinationType type,
                                                         const std::shared_ptr<Record>& record,
                                                         std::shared_ptr<Gate> gate = nullptr) {
  return std::make_unique<RecordingLogger>(type, record, std::move(gate));
}

// Redirects a standard stream into a string while it lives.
class StreamCapture {
 public:
  explicit StreamCapture(std::ostream& stream) : stream_(stream), old_(stream.rdbuf(captured_.rdbuf())) {}
  ~StreamCapture() { stream_.rdbuf(old_); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  std::string text() const { return captured_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream captured_;
  std::streambuf* old_;
};

// Sets (or, without a value, removes) an environment variable while it
// lives, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) previous_ = old, had_previous_ = true;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had_previous_) {
      ::setenv(name_.c_str(), previous_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::string previous_;
  bool had_previous_ = false;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Polls until `done` holds, at most 20 s.
template <typename Predicate>
bool eventually(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The framework as a process finds it after reading the default file, with
// the installation in a fresh temporary root.
class LoggingFixture : public ::testing::Test {
 protected:
  std::filesystem::path log_path() const { return root_.log_path(); }
  std::filesystem::path config_path() const { return root_.path() / "etc" / "vx_logger.config"; }
  std::string log_text() const { return root_.log_text(); }

  vx_test::logged_root root_;
};

}  // namespace logging_test
