#include "sim/disc/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

MappedFile::~MappedFile() {
  if (map_) munmap(const_cast<uint8_t*>(map_), size_bytes_);
  if (fd_ >= 0) close(fd_);
}

support::Result<void> checkRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return support::failure(errno == ENOENT ? "no such file" : std::strerror(errno));
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return support::failure("a folder, not a regular file");
  if (S_ISFIFO(st.st_mode)) return support::failure("a FIFO, not a regular file");
  if (S_ISCHR(st.st_mode)) return support::failure("a character device, not a regular file");
  if (S_ISBLK(st.st_mode)) return support::failure("a block device, not a regular file");
  if (S_ISSOCK(st.st_mode)) return support::failure("a socket, not a regular file");
  return support::failure("not a regular file");
}

support::Result<std::unique_ptr<MappedFile>> MappedFile::open(const std::string& path) {
  std::unique_ptr<MappedFile> file(new MappedFile);
  file->path_ = path;
  // A FIFO would wait for a writer on opening: refused before, and never waited for.
  if (const support::Result<void> regular = checkRegularFile(path); !regular.ok() && regular.error() != "no such file")
    return support::failure(path + " is " + regular.error());
  file->fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file->fd_ < 0) return support::failure("cannot open " + path + ": " + std::strerror(errno));
  struct stat st;
  if (fstat(file->fd_, &st) != 0) return support::failure("cannot examine " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return support::failure(path + " is not a regular file");
  file->size_bytes_ = static_cast<uint64_t>(st.st_size);
  if (file->size_bytes_ > 0) {
    void* m = mmap(nullptr, file->size_bytes_, PROT_READ, MAP_PRIVATE, file->fd_, 0);
    if (m != MAP_FAILED) {
      file->map_ = static_cast<const uint8_t*>(m);
      // Sectors are mostly read in order, as a drive streams them.
      madvise(m, file->size_bytes_, MADV_SEQUENTIAL);
    }
  }
  return file;
}

bool MappedFile::read(uint64_t offset, uint8_t* dst, uint32_t count) const {
  uint32_t available = 0;
  if (offset < size_bytes_) {
    uint64_t left = size_bytes_ - offset;
    available = left < count ? static_cast<uint32_t>(left) : count;
  }
  if (available) {
    if (map_) {
      std::memcpy(dst, map_ + offset, available);
    } else {
      uint32_t done = 0;
      while (done < available) {
        ssize_t n = pread(fd_, dst + done, available - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<uint32_t>(n);
      }
    }
  }
  std::memset(dst + available, 0, count - available);
  return true;
}

}  // namespace sim
