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

support::Failure reason(const std::string& what, const std::string& path) {
  return support::failure("cannot " + what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

support::Result<void> OutputFile::open() {
  struct stat st;
  const bool special = ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (special) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return reason("write", path_);
    return {};
  }
  std::vector<char> name(path_.begin(), path_.end());
  const char suffix[] = ".partial-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) return reason("write", path_);
  temp_ = name.data();
  temp_guard_ = std::make_unique<RemovedOnSignal>(temp_);
  // As a plainly created file would be: what the umask allows.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  return {};
}

support::Result<void> OutputFile::write(const uint8_t* bytes, size_t count) {
  if (fd_ < 0)
    if (support::Result<void> opened = open(); !opened.ok()) return opened;
  while (count > 0) {
    const ssize_t n = ::write(fd_, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return reason("write", path_);
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return {};
}

support::Result<void> OutputFile::finish() {
  if (fd_ < 0)
    if (support::Result<void> opened = open(); !opened.ok()) return opened;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed) return reason("write", path_);
  if (temp_.empty()) return {};
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return reason("write", path_);
  temp_.clear();
  temp_guard_.reset();
  return {};
}

}  // namespace tools
