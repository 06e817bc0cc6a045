#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace support {

namespace {

// A file with no name (memfd), so that nothing is ever left behind.
class AnonymousFile {
 public:
  explicit AnonymousFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {}
  ~AnonymousFile() {
    if (fd_ >= 0) close(fd_);
  }
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;
  int fd() const { return fd_; }
  bool write(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<size_t>(w);
    }
    return lseek(fd_, 0, SEEK_SET) == 0;
  }
  std::string readAll() {
    std::string bytes;
    if (lseek(fd_, 0, SEEK_SET) != 0) return bytes;
    char buffer[4096];
    for (;;) {
      const ssize_t r = read(fd_, buffer, sizeof buffer);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      bytes.append(buffer, static_cast<size_t>(r));
    }
    return bytes;
  }

 private:
  int fd_;
};

}  // namespace

std::string ProgramRun::said() const {
  std::string text = out + err;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

ProgramRun runProgram(const std::vector<std::string>& words, const std::string& input) {
  ProgramRun run;
  if (words.empty()) return run;
  AnonymousFile in("program-in"), out("program-out"), err("program-err");
  if (in.fd() < 0 || out.fd() < 0 || err.fd() < 0 || !in.write(input)) {
    run.err = words[0] + ": cannot make its input and output files: " + std::strerror(errno);
    return run;
  }
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.err = words[0] + (spawned == ENOENT ? std::string(": not found") : ": cannot be started: " + std::string(std::strerror(spawned)));
    return run;
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.out = out.readAll();
  run.err = err.readAll();
  return run;
}

ProgramRun runShell(const std::string& commandLine, const std::string& input) {
  return runProgram({"/bin/sh", "-c", commandLine}, input);
}

}  // namespace support
