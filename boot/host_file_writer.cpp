/*
 * Builds the new contents under a separate inode in the target's folder, then swaps it in with one
 * rename. An unnamed file is tried first and linked to a temporary name once finished; otherwise
 * the temporary name exists from the start. Until the rename, each failure returns with the target
 * untouched.
 */
#include "boot/host_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace boot {

namespace {

namespace fs = std::filesystem;

HostWriteFault& fault() {
  static HostWriteFault f;
  return f;
}

support::Failure why(const char* step, int error) { return support::failure(std::string(step) + ": " + std::strerror(error)); }

// Writes all of `bytes`; 0 or the errno.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Zero bytes written would make no progress and loop forever, so it counts as an I/O error.
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

std::string temporaryName(const fs::path& path) {
  static std::mt19937_64 random{std::random_device{}()};
  // 16 hex digits and the terminating zero.
  char tail[17];
  std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(random()));
  // Same folder as the target, because rename cannot cross file systems.
  return (path.parent_path() / ("." + path.filename().string() + ".dos-boot-" + tail)).string();
}

}  // namespace

void setHostWriteFault(HostWriteFault f) { fault() = std::move(f); }

support::Result<void> replaceHostFile(const std::string& path, std::string_view bytes, mode_t mode, std::time_t modified) {
  const fs::path target(path);
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  std::string temporary;  // its name, once it has one
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    temporary = temporaryName(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return why("cannot create a file beside it", errno);
  }
  // Takes the error by value, since close and unlink may overwrite errno.
  auto fail = [&](const char* step, int error) {
    ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return why(step, error);
  };
  int injected = fault() ? fault()(path) : 0;
  if (injected != 0) {
    (void)writeAll(fd, bytes.substr(0, bytes.size() / 2));
    return fail("cannot write", injected);
  }
  if (int e = writeAll(fd, bytes); e != 0) return fail("cannot write", e);
  // Unlike the mode given to open, this one is not cut down by the umask.
  if (::fchmod(fd, mode) != 0) return fail("cannot set its mode", errno);
  // Access time, then modification time; set after the last write, which would itself change the
  // latter.
  const struct timespec times[2] = {{0, UTIME_NOW}, {modified, 0}};
  if (::futimens(fd, times) != 0) return fail("cannot set its time", errno);
  if (temporary.empty()) {
    // A name for the finished file, then that name over the old one.
    temporary = temporaryName(target);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int e = errno;
      // The link was not made, so fail must not unlink a file that may already hold that name.
      temporary.clear();
      return fail("cannot name the new file", e);
    }
  }
  // Close can report a delayed write error; fail is not used from here on, as it would close fd
  // twice.
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    return why("cannot write", e);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    return why("cannot put it in place", e);
  }
  return {};
}

}  // namespace boot
