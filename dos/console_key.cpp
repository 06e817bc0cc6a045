#include "dos/console_key.h"

#include <stdio.h>
#include <termios.h>
#include <unistd.h>

namespace dos {

int readKey() {
  fflush(stdout);
  termios saved{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return getchar();
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char c = 0;
  const ssize_t got = read(STDIN_FILENO, &c, 1);
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return got == 1 ? c : -1;
}

}  // namespace dos
