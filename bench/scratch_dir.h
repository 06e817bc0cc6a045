// A folder under the system's temporary directory for one benchmark run's
// files. It goes when the object does, when the program calls exit(), and
// when the run is stopped by SIGINT, SIGTERM or SIGHUP, so a run leaves
// nothing behind however it ends.
#pragma once

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include <unistd.h>

namespace bench {

class ScratchDir {
 public:
  // `/tmp/PREFIX-XXXXXX`; exits with a message when it cannot be made.
  explicit ScratchDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(2);
    }
    path_ = pattern;
    live().add(path_);
  }
  ~ScratchDir() {
    live().remove(path_);
    removeTree(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static void removeTree(const std::filesystem::path& p) {
    std::error_code ignored;
    std::filesystem::remove_all(p, ignored);
  }

  // Every folder still there, for the exit and signal paths. Never destroyed,
  // so that it outlives whatever static still holds a ScratchDir.
  class Live {
   public:
    Live() {
      std::atexit([] { live().removeAll(); });
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);
    }
    void add(const std::filesystem::path& p) {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.insert(p);
    }
    void remove(const std::filesystem::path& p) {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.erase(p);
    }
    void removeAll() {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& p : paths_) removeTree(p);
      paths_.clear();
    }

   private:
    static void onSignal(int sig) {
      // A benchmark stopped by hand: not async-signal-safe in the strict
      // sense, but the run is over and the files must go.
      for (const auto& p : live().paths_) removeTree(p);
      std::signal(sig, SIG_DFL);
      std::raise(sig);
    }
    std::mutex mutex_;
    std::set<std::filesystem::path> paths_;
  };
  static Live& live() {
    static Live* l = new Live;
    return *l;
  }

  std::filesystem::path path_;
};

}  // namespace bench
