// DosCalls answered by the DOS the program runs under, through real-mode
// int 21h (pmode::realInterrupt). Paths go down as ASCIIZ strings in the
// transfer buffer; reads and writes longer than it go in pieces of its
// size. A call that meets a critical error the handler fails has failed,
// whatever DOS answers, with the number the handler gave hardretn, as on
// Linux (dos/critical_error.h).
#include <string.h>

#include "dos/critical_error.h"
#include "dos/dos_calls.h"
#include "pmode/real_call.h"

namespace dos {
namespace {

// Where a second path goes in the transfer buffer (function 56h's target).
constexpr uint32_t kSecondPathOffset = 256;
constexpr uint32_t kPathBytes = 128;  // DOS paths are at most 67 characters

// Critical errors raised since the program started, and the code of the
// last one, so that a failing call can tell whether it met one.
unsigned critical_errors = 0;
uint8_t last_critical_code = 0;

int onCriticalError(uint16_t di, uint16_t ax, uint16_t bp, uint16_t si) {
  ++critical_errors;
  last_critical_code = static_cast<uint8_t>(di & 0xFF);
  const CriticalErrorReport report = raiseCriticalError(di, static_cast<int16_t>(ax), bp, si);
  return report.outcome == CriticalOutcome::retry ? kCriticalRetry : kCriticalFail;
}

// Runs int 21h; the DOS error when it set the carry flag, or when the
// handler failed a critical error of the call: some DOS kernels (FreeDOS's,
// on a sector it cannot read into its buffers) then return what was done so
// far, 0 bytes read, without the carry, as if at the end of the file.
DosError int21(pmode::RealRegisters& r) {
  const unsigned before = critical_errors;
  pmode::realInterrupt(0x21, r);
  const bool failed_critical = critical_errors != before && lastCriticalError().outcome == CriticalOutcome::fail;
  if ((r.flags & pmode::kCarryFlag) == 0 && !failed_critical) return DosError::none;
  if (critical_errors != before) {
    const CriticalErrorReport& report = lastCriticalError();
    // 0 would read as success; the error's own code stands in for it.
    if (report.hardretn_called && report.hardretn_result != 0) return static_cast<DosError>(report.hardretn_result);
    return errorForCriticalCode(last_critical_code);
  }
  return static_cast<DosError>(r.eax & 0xFFFF);
}

// A call that cannot fail (the answer says what there is).
pmode::RealRegisters plainCall(uint32_t eax, uint32_t edx = 0) {
  pmode::RealRegisters r;
  r.eax = eax;
  r.edx = edx;
  pmode::realInterrupt(0x21, r);
  return r;
}

// `path` as ASCIIZ at `offset` in the transfer buffer; false when too long.
bool putPath(std::string_view path, uint32_t offset) {
  if (path.size() + 1 > kPathBytes) return false;
  char* at = static_cast<char*>(pmode::transferBuffer()) + offset;
  memcpy(at, path.data(), path.size());
  at[path.size()] = '\0';
  return true;
}

// A call on one path in DS:DX with AX (and CX) as given.
DosError pathCall(std::string_view path, uint16_t ax, pmode::RealRegisters& r, uint16_t cx = 0) {
  if (!putPath(path, 0)) return DosError::pathNotFound;
  r.eax = ax;
  r.ecx = cx;
  r.edx = 0;
  r.ds = pmode::transferSegment();
  return int21(r);
}

uint32_t pieceOf(uint32_t left) { return left < pmode::kTransferBytes ? left : pmode::kTransferBytes; }

// Function 3Fh or 40h on `count` bytes in the transfer buffer.
DosError handleCall(uint16_t ax, Handle handle, uint32_t count, uint32_t& moved) {
  pmode::RealRegisters r;
  r.eax = ax;
  r.ebx = static_cast<uint16_t>(handle);
  r.ecx = count;
  r.edx = 0;
  r.ds = pmode::transferSegment();
  const DosError e = int21(r);
  moved = e == DosError::none ? (r.eax & 0xFFFF) : 0;
  return e;
}

Status statusOf(DosError e) { return Status{e}; }

template <typename T>
Result<T> resultOf(DosError e, T value) {
  return e == DosError::none ? Result<T>::success(value) : Result<T>::failure(e);
}

class Int21Calls final : public DosCalls {
 public:
  DosVersion version() const override {
    if (!version_known_) {
      const pmode::RealRegisters r = plainCall(0x3000);
      version_.major = static_cast<uint8_t>(r.eax & 0xFF);
      version_.minor = static_cast<uint8_t>((r.eax >> 8) & 0xFF);
      version_known_ = true;
    }
    return version_;
  }

  uint8_t currentDrive() const override { return static_cast<uint8_t>(plainCall(0x1900).eax & 0xFF); }

  uint8_t selectDrive(uint8_t drive) override { return static_cast<uint8_t>(plainCall(0x0E00, drive).eax & 0xFF); }

  FreeSpace freeSpace(uint8_t drive) override {
    const pmode::RealRegisters r = plainCall(0x3600, drive);
    FreeSpace fs;
    fs.sectors_per_cluster = static_cast<uint16_t>(r.eax);
    fs.available_clusters = static_cast<uint16_t>(r.ebx);
    fs.bytes_per_sector = static_cast<uint16_t>(r.ecx);
    fs.total_clusters = static_cast<uint16_t>(r.edx);
    return fs;
  }

  Status changeDirectory(std::string_view path) override {
    pmode::RealRegisters r;
    return statusOf(pathCall(path, 0x3B00, r));
  }

  Result<std::string> currentDirectory(uint8_t drive) const override {
    pmode::RealRegisters r;
    r.eax = 0x4700;
    r.edx = drive;
    r.esi = 0;
    r.ds = pmode::transferSegment();
    const DosError e = int21(r);
    if (e != DosError::none) return Result<std::string>::failure(e);
    const char* text = static_cast<const char*>(pmode::transferBuffer());
    return Result<std::string>::success(std::string(text, strnlen(text, 64)));
  }

  Status makeDirectory(std::string_view path) override {
    pmode::RealRegisters r;
    return statusOf(pathCall(path, 0x3900, r));
  }

  Status removeDirectory(std::string_view path) override {
    pmode::RealRegisters r;
    return statusOf(pathCall(path, 0x3A00, r));
  }

  Result<Handle> create(std::string_view path) override {
    pmode::RealRegisters r;
    const DosError e = pathCall(path, 0x3C00, r, 0);  // CX 0: a normal file
    return resultOf<Handle>(e, static_cast<Handle>(r.eax & 0xFFFF));
  }

  Result<Handle> open(std::string_view path, OpenAccess access) override {
    pmode::RealRegisters r;
    const DosError e = pathCall(path, static_cast<uint16_t>(0x3D00 | static_cast<uint8_t>(access)), r);
    return resultOf<Handle>(e, static_cast<Handle>(r.eax & 0xFFFF));
  }

  Status close(Handle handle) override {
    pmode::RealRegisters r;
    r.eax = 0x3E00;
    r.ebx = static_cast<uint16_t>(handle);
    return statusOf(int21(r));
  }

  Result<uint32_t> read(Handle handle, void* buffer, uint32_t count_bytes) override {
    uint32_t done = 0;
    while (done < count_bytes) {
      const uint32_t piece = pieceOf(count_bytes - done);
      uint32_t got = 0;
      const DosError e = handleCall(0x3F00, handle, piece, got);
      if (e != DosError::none) return done > 0 ? Result<uint32_t>::success(done) : Result<uint32_t>::failure(e);
      memcpy(static_cast<char*>(buffer) + done, pmode::transferBuffer(), got);
      done += got;
      if (got < piece) break;  // the end of the file
    }
    return Result<uint32_t>::success(done);
  }

  Result<uint32_t> write(Handle handle, const void* buffer, uint32_t count_bytes) override {
    uint32_t done = 0;
    do {  // a count of 0 is a call of its own
      const uint32_t piece = pieceOf(count_bytes - done);
      memcpy(pmode::transferBuffer(), static_cast<const char*>(buffer) + done, piece);
      uint32_t put = 0;
      const DosError e = handleCall(0x4000, handle, piece, put);
      if (e != DosError::none) return done > 0 ? Result<uint32_t>::success(done) : Result<uint32_t>::failure(e);
      done += put;
      if (put < piece) break;  // the disk is full
    } while (done < count_bytes);
    return Result<uint32_t>::success(done);
  }

  Status remove(std::string_view path) override {
    pmode::RealRegisters r;
    return statusOf(pathCall(path, 0x4100, r));
  }

  Result<uint32_t> seek(Handle handle, int32_t offset, SeekOrigin origin) override {
    pmode::RealRegisters r;
    r.eax = 0x4200 | static_cast<uint8_t>(origin);
    r.ebx = static_cast<uint16_t>(handle);
    r.ecx = (static_cast<uint32_t>(offset) >> 16) & 0xFFFF;
    r.edx = static_cast<uint32_t>(offset) & 0xFFFF;
    const DosError e = int21(r);
    return resultOf<uint32_t>(e, ((r.edx & 0xFFFF) << 16) | (r.eax & 0xFFFF));
  }

  FarAddress listOfLists() const override {
    const pmode::RealRegisters r = plainCall(0x5200);
    return farAddress(r.es, static_cast<uint16_t>(r.ebx));
  }

  Status rename(std::string_view from, std::string_view to) override {
    if (!putPath(to, kSecondPathOffset)) return Status{DosError::pathNotFound};
    pmode::RealRegisters r;
    r.edi = kSecondPathOffset;
    r.es = pmode::transferSegment();
    return statusOf(pathCall(from, 0x5600, r));
  }

  Result<PackedFileTime> fileTime(Handle handle) override {
    pmode::RealRegisters r;
    r.eax = 0x5700;
    r.ebx = static_cast<uint16_t>(handle);
    const DosError e = int21(r);
    PackedFileTime stamp;
    stamp.time = static_cast<uint16_t>(r.ecx);
    stamp.date = static_cast<uint16_t>(r.edx);
    return resultOf(e, stamp);
  }

  Status setFileTime(Handle handle, PackedFileTime stamp) override {
    pmode::RealRegisters r;
    r.eax = 0x5701;
    r.ebx = static_cast<uint16_t>(handle);
    r.ecx = stamp.time;
    r.edx = stamp.date;
    return statusOf(int21(r));
  }

 private:
  mutable DosVersion version_;
  mutable bool version_known_ = false;
};

Int21Calls the_dos;
bool critical_hook_set = false;

}  // namespace

DosCalls& calls() {
  // Every critical error of the run comes through here, from the first
  // call on, whether or not the program has installed a handler yet.
  if (!critical_hook_set) {
    pmode::setCriticalHandler(onCriticalError);
    critical_hook_set = true;
  }
  return the_dos;
}

}  // namespace dos
