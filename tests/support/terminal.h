#pragma once
// A child program on a new pseudo-terminal, as at a user's terminal: its
// standard input, output and error are the slave side, and the test types
// and reads on the master side. Every wait is bounded.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vx_test {

class terminal_process {
 public:
  // Runs `program` with `arguments` (without argv[0]) and exactly the
  // variables of `environment` ("NAME=value").
  terminal_process(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment);
  // Kills the child when it still runs.
  ~terminal_process();
  terminal_process(const terminal_process&) = delete;
  terminal_process& operator=(const terminal_process&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads the output until it holds `text`; false when the output ended or
  // the bound expired first.
  bool wait_for(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(20));
  // Writes `keys` as if typed; false when the write failed.
  bool type(const std::string& keys);
  // Whether the terminal echoes input now.
  bool echo_on() const;
  // Reads until the program ends: its wait status, or nullopt after the bound.
  std::optional<int> finish(std::chrono::milliseconds bound = std::chrono::seconds(30));
  // Everything the program wrote so far (line ends as the terminal made them).
  const std::string& output() const { return output_; }

 private:
  bool read_some(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
};

}  // namespace vx_test
