/*
 * Maps the logging framework's console streams to std::cout and std::cerr.
 */
#include "logging/console.h"

#include <iostream>

std::ostream& vx_unicout() { return std::cout; }
std::ostream& vx_unicerr() { return std::cerr; }
