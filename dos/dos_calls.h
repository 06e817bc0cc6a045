// The int 21h calls the installer makes, as one interface with one
// implementation per build: on Linux the simulated PC's DOS (dos::Machine,
// dos/machine.h) answers them; in INSTALL.EXE DOS itself does, through
// real-mode int 21h (dos/int21/). `calls()` is the DOS every call goes to.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/far_address.h"

namespace dos {

// Function 30h: the DOS version, major and minor.
struct DosVersion {
  uint8_t major = 5;
  uint8_t minor = 0;
};

using Handle = int;  // DOS file handle; 0 to 4 are the standard devices

enum class OpenAccess : uint8_t { read = 0, write = 1, readWrite = 2 };
enum class SeekOrigin : uint8_t { start = 0, current = 1, end = 2 };

// Function 5700h/5701h: CX holds the time, DX the date, packed as in a
// directory entry.
struct PackedFileTime {
  uint16_t time = 0;  // bits 0-4 seconds/2, 5-10 minutes, 11-15 hours
  uint16_t date = 0;  // bits 0-4 day, 5-8 month, 9-15 years since 1980
};
inline bool operator==(PackedFileTime a, PackedFileTime b) { return a.time == b.time && a.date == b.date; }

// Function 36h. A drive DOS does not know answers FFFFh sectors per cluster.
struct FreeSpace {
  uint16_t sectors_per_cluster = 0xFFFF;
  uint16_t available_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
  bool valid() const { return sectors_per_cluster != 0xFFFF; }
};

class DosCalls {
 public:
  virtual ~DosCalls() = default;

  virtual DosVersion version() const = 0;  // 30h
  virtual uint8_t currentDrive() const = 0;  // 19h, 0 = A
  // 0Eh: selects `drive` when it is in use; answers the number of logical
  // drives (the LASTDRIVE count) either way.
  virtual uint8_t selectDrive(uint8_t drive) = 0;
  // 36h: `drive` 0 is the current drive, 1 is A.
  virtual FreeSpace freeSpace(uint8_t drive) = 0;
  virtual Status changeDirectory(std::string_view path) = 0;  // 3Bh
  // 47h: the current directory of `drive` (0 current, 1 A) without drive
  // and leading backslash, as DOS answers it.
  virtual Result<std::string> currentDirectory(uint8_t drive) const = 0;

  virtual Status makeDirectory(std::string_view path) = 0;    // 39h
  virtual Status removeDirectory(std::string_view path) = 0;  // 3Ah
  virtual Result<Handle> create(std::string_view path) = 0;   // 3Ch: creates or truncates
  virtual Result<Handle> open(std::string_view path, OpenAccess access) = 0;  // 3Dh
  virtual Status close(Handle handle) = 0;                                    // 3Eh
  virtual Result<uint32_t> read(Handle handle, void* buffer, uint32_t count_bytes) = 0;  // 3Fh
  // 40h. A count of 0 cuts or extends the file at the current position.
  virtual Result<uint32_t> write(Handle handle, const void* buffer, uint32_t count_bytes) = 0;
  virtual Status remove(std::string_view path) = 0;                                 // 41h
  virtual Result<uint32_t> seek(Handle handle, int32_t offset, SeekOrigin origin) = 0;  // 42h
  virtual FarAddress listOfLists() const = 0;                                       // 52h
  // 56h: refuses a target name that exists, and a move to another drive.
  virtual Status rename(std::string_view from, std::string_view to) = 0;
  virtual Result<PackedFileTime> fileTime(Handle handle) = 0;           // 5700h
  virtual Status setFileTime(Handle handle, PackedFileTime stamp) = 0;  // 5701h
};

// The DOS the program's calls go to.
DosCalls& calls();

}  // namespace dos
