#include "tools/dos_boot/terminal_session.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace dosboot {

namespace {

termios g_saved{};
volatile sig_atomic_t g_changed = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore() {
  if (g_changed) (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_changed = 0;
}

// Puts the terminal back, then ends the program as the signal would have.
void onEndingSignal(int signal) {
  restore();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

TerminalSession::TerminalSession() {
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  termios raw = g_saved;
  // Keys as they are pressed, not echoed; Ctrl-C still ends the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  for (int s : kEndingSignals) ::signal(s, onEndingSignal);
  g_changed = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0 ? 1 : 0;
}

TerminalSession::~TerminalSession() {
  restore();
  for (int s : kEndingSignals) ::signal(s, SIG_DFL);
}

int TerminalSession::readByte(int timeoutMs) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&in, 1, timeoutMs);
    if (ready == 0) return -1;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    unsigned char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? c : -1;
  }
}

void TerminalSession::show(const std::vector<std::string>& lines, int cursorRow, int cursorColumn, std::ostream& out) {
  // Row by row from the top, each cleared to its end: no newline that could
  // scroll a terminal of exactly the screen's height.
  for (size_t row = 0; row < lines.size(); ++row) out << "\x1b[" << row + 1 << ";1H" << lines[row] << "\x1b[K";
  out << "\x1b[J\x1b[" << cursorRow + 1 << ";" << cursorColumn + 1 << "H" << std::flush;
}

}  // namespace dosboot
