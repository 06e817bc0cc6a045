// Files that must not outlive a program stopped by a signal (Ctrl-C, kill,
// a closed terminal): a half-written output's temporary file. While a path
// is held here, SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE remove it
// before the program ends as the signal would have ended it (through the
// handler the program had set when the path came, if any).
#pragma once

#include <string>

namespace tools {

class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();  // the path is no longer removed (it was renamed or is gone)
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_ = -1;  // none free: the path is not removed
};

}  // namespace tools
