/*
 * Switches terminal echo, and for single keys line buffering too, off around reads from standard
 * input, then restores the saved attributes afterwards.
 */
#include "common/host/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace vx_utils_common {

void echo_off(int fd, struct termios& saved) {
  struct termios current {};
  if (::tcgetattr(fd, &current) != 0) return;
  saved = current;
  current.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(fd, TCSANOW, &current);
}

int echo_on(int fd, const struct termios& saved) { return ::tcsetattr(fd, TCSANOW, &saved); }

int getkey() {
  struct termios saved {};
  // Not a terminal: the character is read plainly, with no attributes to change.
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return std::getchar();
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // VMIN 1 and VTIME 0 make getchar wait until at least one byte arrives, with no timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const int key = std::getchar();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

int get_client_secret_input(std::string& text) {
  struct termios saved {};
  echo_off(STDIN_FILENO, saved);
  std::getline(std::cin, text);
  std::cin.clear();
  std::cout << std::endl;
  return echo_on(STDIN_FILENO, saved);
}

}  // namespace vx_utils_common
