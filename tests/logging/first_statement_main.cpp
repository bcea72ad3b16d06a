// Logs one statement as the first of a process; the logging tests run it in
// a temporary installation root.

#include "logging/vx_logger.h"

int main() {
  VxLogWrapper(VxLogLvl::Info) << "first statement" << std::endl;
  return 0;
}
