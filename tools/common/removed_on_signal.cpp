#include "tools/common/removed_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tools {

namespace {

constexpr int kSlots = 8;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Plain storage that the handler reads without a lock or an allocation: a
// slot's path is complete before the slot is marked in use.
char g_paths[kSlots][PATH_MAX];
std::atomic<bool> g_used[kSlots];
struct sigaction g_before[kSignalCount];

void onSignal(int signal) {
  for (int i = 0; i < kSlots; ++i)
    if (g_used[i].load()) ::unlink(g_paths[i]);
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == signal) ::sigaction(signal, &g_before[i], nullptr);
  ::raise(signal);
}

// Puts the handler in front of whatever handles each signal now. Done at
// every new path, not once: a handler the program set after the last one
// (its own clean-up) would otherwise replace this one and leave the file.
void installInFront() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  // The others wait while the files go (kill sends its signal to the
  // process and then to its group: the second must not end it half way);
  // the one raised again is taken as the handler returns.
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction now = {};
    ::sigaction(kSignals[i], nullptr, &now);
    if (now.sa_handler == onSignal) continue;
    // A signal the program ignores stays ignored.
    if (now.sa_handler == SIG_IGN) continue;
    g_before[i] = now;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  installInFront();
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i].load()) continue;
    std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
    g_used[i].store(true);
    slot_ = i;
    return;
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ >= 0) g_used[slot_].store(false);
}

}  // namespace tools
