// Logs statements from several threads, and through a second log file,
// where no log file can be opened; the logging tests run it in a temporary
// installation root without a log directory, or without the root itself.
//
//   logging_lost_statements [SECOND_FILE]
// SECOND_FILE defaults to "missing/other.log" below the installation root.
// Exit status 0 when the second file, too, could not be written.

#include <string>
#include <thread>
#include <vector>

#include "config/install_root.h"
#include "logging/file_destination.h"
#include "logging/vx_logger.h"

int main(int argc, char* argv[]) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i) VxLogWrapper(VxLogLvl::Info) << "statement " << t << '.' << i << std::endl;
    });
  }
  for (auto& thread : threads) thread.join();
  VxDestination::FileLogger other(argc > 1 ? argv[1] : velarion::install_path("missing/other.log"));
  return other.write_log("lost too") != 0 ? 0 : 1;
}
