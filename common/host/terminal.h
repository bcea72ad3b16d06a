#pragma once
// Reading from a terminal without echo: keys and secrets typed by a user.
// These change the terminal's attributes, which every thread of the process
// shares; use them from one interactive thread.

#include <termios.h>

#include <string>

namespace vx_utils_common {

// Stores the attributes of terminal `fd` in `saved` and switches echo off at
// once. When `fd` is not a terminal nothing changes and `saved` is left
// as it was.
void echo_off(int fd, struct termios& saved);

// Restores `saved` on `fd` at once; the result of tcsetattr (0, or -1 with
// errno set, as when `fd` is not a terminal).
int echo_on(int fd, const struct termios& saved);

// One character from standard input, read without waiting for a line end
// and without echo; the terminal's attributes are restored afterwards. EOF
// at the end of input. Works on input that is not a terminal as well.
int getkey();

// Reads one line from standard input into `text` with echo off, clears the
// input stream's error state, writes a line end to standard output and
// restores echo. The result of restoring (see echo_on).
int get_client_secret_input(std::string& text);

}  // namespace vx_utils_common
