#pragma once
// Descriptors 0, 1 and 2 as the caller left them. One that the caller closed
// would be taken by the next pipe or file the program opens, so that the
// program would read its own pipe as standard input or write a document
// into one of its own files; a stand-in keeps each place taken.

#include <optional>

namespace vx_cli {

struct standard_descriptors {
  bool input_closed = false;
  bool output_closed = false;
  bool error_closed = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open, in a
// mode that makes every use of it fail with EBADF (write-only in place of
// standard input, read-only in place of standard output and error), so a
// closed stream still reads and writes as a closed one. Call it first in
// main, before anything opens a descriptor. Which ones were closed; nothing
// when a stand-in could not be opened (the program must then end).
std::optional<standard_descriptors> hold_standard_descriptors();

// Whether descriptor 0 can be read from: open, and not for writing only.
bool standard_input_readable();

}  // namespace vx_cli
