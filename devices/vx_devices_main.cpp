#include <iostream>
#include <string>
#include <vector>

#include "devices/devices_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Standard output carries the document alone: the scanner's few messages
  // to standard output (unexpected files) go to standard error meanwhile.
  std::ostream document(std::cout.rdbuf());
  std::cout.rdbuf(std::cerr.rdbuf());
  const int status = velarion_lsscsi::run_devices_command(arguments, document, std::cerr);
  document.flush();
  std::cout.rdbuf(document.rdbuf());
  return status;
}
