/*
 * Runs the devices command on the arguments after the program name, using cout and cerr.
 */
#include <iostream>
#include <string>
#include <vector>

#include "devices/devices_command.h"

int main(int argc, char** argv) {
  return velarion_lsscsi::run_devices_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
