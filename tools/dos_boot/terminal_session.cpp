#include "tools/dos_boot/terminal_session.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dosboot {

namespace {

termios g_saved{};
volatile std::sig_atomic_t g_changed = 0;    // the settings are ours
volatile std::sig_atomic_t g_alternate = 0;  // the alternate screen is shown
volatile std::sig_atomic_t g_ctrl_c = 0;     // presses DOS has not taken yet
volatile std::sig_atomic_t g_stop = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

// The normal screen with default colours and the cursor shown, then the
// settings: all of it async-signal-safe.
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kEnter[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";

void restore() {
  if (g_alternate) (void)!::write(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
  g_alternate = 0;
  if (g_changed) (void)tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_changed = 0;
}

// Puts the terminal back, then ends the program as the signal would have.
void onEndingSignal(int signal) {
  restore();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void onCtrlC(int) {
  if (g_ctrl_c == 0) {
    g_ctrl_c = 1;
  } else if (g_stop == 0) {
    g_stop = 1;
  } else {
    restore();
    ::signal(SIGINT, SIG_DFL);
    ::raise(SIGINT);
  }
}

constexpr int kEsc = 0x1B, kCtrlD = 0x04, kDel = 0x7F;

}  // namespace

TerminalSession::TerminalSession(std::ostream* screen) : out_(screen) {
  g_ctrl_c = 0;
  g_stop = 0;
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  termios raw = g_saved;
  // Keys as they are pressed, not echoed; Ctrl-C still a signal, so that
  // it is heard while DOS does not look at the keyboard.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  for (int s : kEndingSignals) ::signal(s, onEndingSignal);
  ::signal(SIGINT, out_ ? onCtrlC : onEndingSignal);
  g_changed = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0 ? 1 : 0;
  if (!out_) return;
  *out_ << kEnter << std::flush;
  g_alternate = 1;
}

void TerminalSession::end() {
  if (out_) *out_ << std::flush;
  restore();
  for (int s : kEndingSignals) ::signal(s, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
}

bool TerminalSession::takeCtrlC() {
  if (g_ctrl_c == 0) return false;
  g_ctrl_c = 0;
  return true;
}

bool TerminalSession::ctrlCPending() { return g_ctrl_c != 0; }

void TerminalSession::say(const std::string& message, int row) {
  if (out_) *out_ << "\x1b[" << row + 1 << ";1H\x1b[0;7m" << message << "\x1b[K\x1b[0m" << std::flush;
}

const volatile std::sig_atomic_t* TerminalSession::stopRequest() { return &g_stop; }

int TerminalSession::readByte(int timeoutMs) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&in, 1, timeoutMs);
    if (ready == 0) return -1;
    if (ready < 0) {
      if (errno == EINTR) {
        if (g_ctrl_c || g_stop) return -1;  // a Ctrl-C is news for the caller
        continue;
      }
      return -1;
    }
    unsigned char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? c : -1;
  }
}

void TerminalSession::tell(const std::string& message, int row) {
  say(message + " (a key goes on)", row);
  int b = readByte(-1);
  // The rest of an escape sequence belongs to the same key.
  while (b == kEsc && (b = readByte(40)) >= 0) {
  }
}

std::optional<std::string> TerminalSession::promptLine(const std::string& prompt, int row) {
  std::string line;
  for (;;) {
    if (out_) *out_ << "\x1b[" << row + 1 << ";1H\x1b[0;7m" << prompt << line << "\x1b[K\x1b[?25h" << std::flush;
    const int b = readByte(-1);
    if (b < 0 || b == kCtrlD) return std::nullopt;
    if (b == kEsc) {
      // Esc alone drops the line; a key's sequence (an arrow) is passed over.
      if (readByte(40) < 0) return std::nullopt;
      while (readByte(10) >= 0) {
      }
    } else if (b == '\r' || b == '\n') {
      return line;
    } else if (b == kDel || b == '\b') {
      if (!line.empty()) line.pop_back();
    } else if (b >= 0x20 && b < 0x7F && line.size() < 200) {
      line += static_cast<char>(b);
    }
  }
}

}  // namespace dosboot
