/*
 * Takes the DOS kernel and shell out of a floppy image that is read whole into memory. The file's
 * type and size are checked first, then FatVolume::check must accept the bytes, since the layout
 * it returns is what the FatVolume is built with. A failure found on the way returns a message
 * that starts with the image's path, without the files read so far.
 */
#include "boot/boot_floppy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "boot/fat_volume.h"
#include "boot/real_dos.h"
#include "sim/disc/mapped_file.h"

namespace boot {

namespace {
// Floppies are at most 2.88 MB; a hard disk image is no boot floppy.
constexpr off_t kMaxFloppyBytes = 64ll * 1024 * 1024;
}  // namespace

support::Result<BootFloppyFiles> readBootFloppy(const std::string& image_path) {
  BootFloppyFiles files;
  auto fail = [&](const std::string& why) { return support::failure(image_path + ": " + why); };
  if (const support::Result<void> regular = sim::checkRegularFile(image_path); !regular.ok()) return fail(regular.error());
  // O_NONBLOCK keeps the open from hanging should the path have become a FIFO without a writer
  // since the check above.
  const int fd = ::open(image_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  // Asks the open descriptor, not the path, so that type and size belong to the very file read
  // below.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (st.st_size == 0) {
    ::close(fd);
    return fail("an empty file, not a DOS boot floppy image");
  }
  if (st.st_size > kMaxFloppyBytes) {
    ::close(fd);
    return fail("too large for a floppy image (" + std::to_string(st.st_size) + " bytes)");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  // A read may return fewer bytes than asked for, so each turn goes on at done.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close may change errno, so it is kept for the message.
  const int read_errno = errno;
  ::close(fd);
  if (done < bytes.size()) return fail(std::string("cannot be read: ") + std::strerror(read_errno));
  const support::Result<FatLayout> layout = FatVolume::check(bytes.data(), bytes.size());
  if (!layout.ok()) return fail("not a DOS boot floppy, or a damaged one: " + layout.error());
  const FatVolume volume(bytes.data(), bytes.size(), layout.value());
  for (auto [name, to] : {std::pair{kKernelFile, &files.kernel}, std::pair{kShellFile, &files.shell}}) {
    std::optional<FatEntry> entry = volume.find(name);
    if (!entry || entry->isDirectory())
      return fail(std::string("no ") + name + " on it (not a DOS boot floppy, or a damaged one)");
    support::Result<std::string> read = volume.read(*entry);
    if (!read.ok()) return fail("not a DOS boot floppy, or a damaged one: " + read.error());
    *to = std::move(read).value();
  }
  return files;
}

}  // namespace boot
