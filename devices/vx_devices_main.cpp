#include <iostream>
#include <string>
#include <vector>

#include "devices/devices_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return velarion_lsscsi::run_devices_command(arguments, std::cout, std::cerr);
}
