#pragma once
// The console streams of the logging framework: all of its console output
// goes through these two, so that it can be redirected in one place.

#include <ostream>
#include <string>

// The text type that destinations receive.
using vx_unistring_t = std::string;

// The process's standard output and standard error streams.
std::ostream& vx_unicout();
std::ostream& vx_unicerr();
