#include "support/scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace support {

namespace fs = std::filesystem;

namespace {

void removeTree(const fs::path& p) {
  std::error_code ignored;
  fs::remove_all(p, ignored);
}

// The folders to remove at exit or on a signal. Never destroyed, so that it
// outlives whatever static still holds a ScratchFolder.
class Live {
 public:
  static Live& get() {
    static Live* live = new Live;
    return *live;
  }
  void add(const fs::path& p) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.insert(p);
  }
  void remove(const fs::path& p) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.erase(p);
  }

 private:
  Live() {
    std::atexit([] { get().removeAll(); });
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);
  }
  void removeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const fs::path& p : paths_) removeTree(p);
    paths_.clear();
  }
  static void onSignal(int sig) {
    // Stopped by hand: not async-signal-safe in the strict sense, but the
    // run is over and the files must go.
    for (const fs::path& p : get().paths_) removeTree(p);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  std::mutex mutex_;
  std::set<fs::path> paths_;
};

}  // namespace

Result<ScratchFolder> ScratchFolder::make(const std::string& prefix, Removal removal) {
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  std::string pattern = ((ec ? fs::path("/tmp") : temporary) / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return failure("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
  return ScratchFolder(pattern, removal);
}

ScratchFolder::ScratchFolder(fs::path path, Removal removal) : path_(std::move(path)), removal_(removal) {
  if (removal_ == Removal::alsoAtExitAndSignal) Live::get().add(path_);
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : path_(std::exchange(other.path_, fs::path())), removal_(other.removal_) {}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  if (removal_ == Removal::alsoAtExitAndSignal) Live::get().remove(path_);
  removeTree(path_);
}

}  // namespace support
