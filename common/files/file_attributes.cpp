/*
 * Changes file attributes by running chattr through the shell. mute_file and unmute_file first
 * filter by kind, then share change_immutable, which builds the command and runs it through
 * execute_command, reporting to the task's log. chattr_wrapper instead runs chattr through popen
 * and judges the result by whether anything was printed. Both paths pass the file through
 * path_argument with kChattrSigns, so a name that begins with a sign is prefixed "./" instead of
 * being read as an attribute change.
 */
#include "common/files/file_attributes.h"

#include <boost/current_function.hpp>

#include <cstdio>
#include <exception>
#include <memory>

#include "common/files/path_argument.h"
#include "common/process/command_execution.h"
#include "common/process/shell_quote.h"

namespace velarion_common {

namespace {

// The kinds of file whose immutability is managed here.
bool is_protected_kind(int kind) { return kind == 1 || kind == 4 || kind == 5; }

// chattr reads leading "-", "+" and "=" as attribute changes.
constexpr char kChattrSigns[] = "-+=";

// One direction of the change: the chattr option, then the log prefixes for success and for
// failure.
struct immutable_change {
  const char* option;
  const char* done;
  const char* failed;
};

// True only when execute_command returns 0. An exception from building or running the command is
// logged with `signature` and gives false.
bool change_immutable(const immutable_change& change, const std::string& path, task_id_t task_id,
                      const char* signature) {
  try {
    std::string output;
    const std::string command = std::string("chattr ") + change.option + " " + path_argument(path, kChattrSigns);
    if (execute_command(command, output, false) == 0) {
      task_log(VxLogLvl::Debug, task_id) << change.done << path << std::endl;
      return true;
    }
    task_log(VxLogLvl::Error, task_id) << change.failed << path << std::endl;
    task_log(VxLogLvl::Error, task_id) << output << std::endl;
  } catch (const std::exception& e) {
    task_log(VxLogLvl::Error, task_id) << signature << ": " << e.what() << std::endl;
  }
  return false;
}

// The deleter for popen's stream, so that pclose runs on every return once the pipe is open.
struct pipe_closer {
  void operator()(FILE* pipe) const { ::pclose(pipe); }
};

}  // namespace

bool mute_file(std::string path, task_id_t task_id, int kind) {
  if (!is_protected_kind(kind)) return true;
  return change_immutable({"+i", "Mute the file: ", "Can't mute the file: "}, path, task_id, BOOST_CURRENT_FUNCTION);
}

bool unmute_file(std::string path, task_id_t task_id, int kind) {
  if (!is_protected_kind(kind)) return true;
  return change_immutable({"-i", "Unmute the file: ", "Can't unmute the file: "}, path, task_id,
                          BOOST_CURRENT_FUNCTION);
}

int chattr_wrapper(const std::string& path, const std::string& attributes) {
  if (path.empty() || attributes.empty()) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Both arguments cannot be empty" << std::endl;
    return 1;
  }
  // "=" and any other first character are refused. The attributes are quoted as one word, so they
  // reach chattr unsplit.
  if (attributes.front() != '+' && attributes.front() != '-') {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Arguments should begin with either '+' or '-'"
                                  << std::endl;
    return 1;
  }
  // "2>&1" sends chattr's error messages into the pipe, so they count as output too.
  const std::string command =
      "chattr " + shell_quote(attributes) + " " + path_argument(path, kChattrSigns) + " 2>&1";
  std::unique_ptr<FILE, pipe_closer> pipe(::popen(command.c_str(), "r"));
  if (!pipe) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Failed to open " << path << std::endl;
    return 1;
  }
  std::string output;
  char piece[1023];
  while (std::fgets(piece, sizeof piece, pipe.get()) != nullptr) output += piece;
  // Silence is the only sign of success here; a tool that prints a notice but succeeds still gives
  // 1.
  if (output.empty()) return 0;
  VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Something went wrong during executing command: "
                                << output << std::endl;
  return 1;
}

}  // namespace velarion_common
