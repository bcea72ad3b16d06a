#pragma once
// The password of a request when the command line holds "-" in its place:
// read from a file, an inherited descriptor or standard input, so that it
// never shows in the process list. Which file or descriptor comes from the
// settings (settings.h).
//
// Failures are messages for a Failure document. They name the source (a
// file path, a descriptor number) but never contain what was read.

#include <cstddef>
#include <optional>
#include <string>

#include "cli/request_fields.h"
#include "cli/settings.h"
#include "values/text.h"

namespace vx_cli {

// The password argument that asks for the password to be read.
inline constexpr char password_placeholder[] = "-";

// Longer lines are refused: a source that never ends a line (a device, a
// binary file) must not be read without end.
inline constexpr std::size_t password_max_bytes = 4096;

// A password, or why there is none.
struct password_reading {
  std::optional<vx_values::text> password;  // set on success
  vx_values::text failure;                  // set otherwise
  std::string warning;                      // set when others may read the source file
};

// The first line of the file at `path`, without its line end. A regular file
// that group or others may read is used, with a warning.
password_reading read_password_file(const std::string& path);

// One line from the open descriptor `fd`. Reads byte by byte, so nothing
// after the line is taken from a descriptor that others share.
password_reading read_password_descriptor(int fd);

// One line from standard input (descriptor `fd`): on a terminal with echo
// off after the prompt "Password: " on `prompt_fd`; from anything else as
// it comes. The terminal's settings are restored afterwards, also when a
// signal (interrupt, quit, hang-up, termination) ends the program meanwhile.
// A terminal whose echo cannot be turned off is a failure: the password is
// never echoed.
password_reading read_password_standard_input(int fd = 0, int prompt_fd = 2);

// The source the settings choose: the file, else the descriptor, else
// standard input.
password_reading read_password(const settings& chosen);

// For a batch, whose standard input carries the requests: the file, else the
// descriptor (never 0), else a prompt on the controlling terminal
// (/dev/tty). Without a terminal the failure says which variables to set.
password_reading read_password_without_standard_input(const settings& chosen);

// When the password field is "-", puts the password read by read_password()
// in its place. Returns the failure message when reading failed; the fields
// are then unchanged. A warning about the source, if any, goes to `*warning`
// when given.
std::optional<vx_values::text> resolve_password(request_fields& fields, const settings& chosen,
                                                std::string* warning = nullptr);

}  // namespace vx_cli
