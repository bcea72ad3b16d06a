// Prints velarion_common::md5sum of each file named on the command line,
// in the form of the system tool ("<digest>  <path>"), for timing against it.

#include <iostream>

#include "common/secrets/md5sum.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string digest = velarion_common::md5sum(argv[i]);
    if (digest.empty()) status = 1;
    std::cout << digest << "  " << argv[i] << '\n';
  }
  return status;
}
