#include "common/process/command_execution.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

namespace {

// Output is handed on in pieces of at most this many bytes, each ending at
// a line feed or at the size limit.
constexpr std::size_t kPieceBytes = 1023;

std::string with_stderr(const std::string& command) { return command + " 2>&1"; }

// The status of a finished command in the convention stated in the header.
int command_status(int pclose_result) {
  if (pclose_result == -1) return -1;
  if (WIFEXITED(pclose_result)) return WEXITSTATUS(pclose_result);
  if (WIFSIGNALED(pclose_result)) return 128 + WTERMSIG(pclose_result);
  return -1;
}

struct LineBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  ~LineBuffer() { std::free(data); }
};

// Reads the pipe to its end, calling `piece` for each piece of output
// (bytes as read, NUL bytes included), then closes it and returns the status.
template <typename OnPiece>
int drain_and_close(FILE* pipe, OnPiece piece) {
  LineBuffer line;
  ssize_t length;
  try {
    while ((length = ::getline(&line.data, &line.capacity, pipe)) > 0) {
      for (std::size_t offset = 0; offset < static_cast<std::size_t>(length); offset += kPieceBytes) {
        const std::size_t size = std::min(kPieceBytes, static_cast<std::size_t>(length) - offset);
        piece(std::string(line.data + offset, size));
      }
    }
  } catch (...) {
    ::pclose(pipe);
    throw;
  }
  return command_status(::pclose(pipe));
}

void log_output_lines(velarion_common::task_id_t task_id, const std::string& piece) {
  std::size_t start = 0;
  while (start <= piece.size()) {
    const std::size_t end = std::min(piece.find('\n', start), piece.size());
    if (end > start) {
      velarion_common::task_log(VxLogLvl::Info, task_id) << piece.substr(start, end - start) << std::endl;
    }
    start = end + 1;
  }
}

}  // namespace

namespace velarion_common {

int execute_command(task_id_t task_id, std::string command, std::string& output, bool quiet) {
  try {
    const std::string line = with_stderr(command);
    if (!quiet) task_log(VxLogLvl::Info, task_id) << "Execute OS command: " << line << std::endl;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
      task_log(VxLogLvl::Error, task_id) << "Couldn't execute OS command: " << line << std::endl;
      return 1;
    }
    return drain_and_close(pipe, [&](const std::string& piece) {
      output += piece;
      if (!quiet) log_output_lines(task_id, piece);
    });
  } catch (const std::exception& e) {
    task_log(VxLogLvl::Error, task_id) << e.what() << std::endl;
    return -1;
  }
}

int execute_command(std::string command, std::string& output) {
  return execute_command(0, std::move(command), output, false);
}

int execute_command(std::string command, std::string& output, bool quiet) {
  return execute_command(0, std::move(command), output, quiet);
}

int execute_command(task_id_t task_id, std::string command, std::string& output) {
  return execute_command(task_id, std::move(command), output, false);
}

}  // namespace velarion_common

namespace vx_utils_common {

int execute_command(std::string command, std::string& output) {
  try {
    const std::string line = with_stderr(command);
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
      std::cerr << "Couldn't start OS command: " << line << std::endl;
      return 1;
    }
    return drain_and_close(pipe, [&](const std::string& piece) { output += piece; });
  } catch (const std::exception& e) {
    std::cerr << "vx_utils_common::execute_command: error: " << e.what() << std::endl;
    return -1;
  }
}

}  // namespace vx_utils_common
