#include "tools/cdrom_sim/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tools {

namespace {

std::string reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::open(std::string& error) {
  struct stat st;
  const bool special = ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (special) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) error = reason("write", path_);
    return fd_ >= 0;
  }
  std::vector<char> name(path_.begin(), path_.end());
  const char suffix[] = ".partial-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) {
    error = reason("write", path_);
    return false;
  }
  temp_ = name.data();
  temp_guard_ = std::make_unique<RemovedOnSignal>(temp_);
  // As a plainly created file would be: what the umask allows.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  return true;
}

bool OutputFile::write(const uint8_t* bytes, size_t count, std::string& error) {
  if (fd_ < 0 && !open(error)) return false;
  while (count > 0) {
    const ssize_t n = ::write(fd_, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = reason("write", path_);
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::finish(std::string& error) {
  if (fd_ < 0 && !open(error)) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed) {
    error = reason("write", path_);
    return false;
  }
  if (temp_.empty()) return true;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    error = reason("write", path_);
    return false;
  }
  temp_.clear();
  temp_guard_.reset();
  return true;
}

}  // namespace tools
