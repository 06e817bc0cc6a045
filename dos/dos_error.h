// DOS error codes as int 21h returns them in AX with the carry flag set, and
// the small result types every call of this layer returns.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace dos {

enum class DosError : int {
  none = 0,
  invalidFunction = 1,
  fileNotFound = 2,
  pathNotFound = 3,
  tooManyOpenFiles = 4,
  accessDenied = 5,
  invalidHandle = 6,
  invalidAccessCode = 12,
  invalidData = 13,
  invalidDrive = 15,
  notSameDevice = 17,
  // A call failed by a critical error answers 19 plus the critical-error
  // code (the extended error DOS keeps for it): 21 is "drive not ready".
  writeProtect = 19,
  driveNotReady = 21,
  fileExists = 80,
};

inline DosError errorForCriticalCode(uint8_t code) { return static_cast<DosError>(19 + (code & 0x0F)); }

const char* describe(DosError e);
std::ostream& operator<<(std::ostream& os, DosError e);

// Success, or the DOS error of the call.
struct [[nodiscard]] Status {
  DosError error = DosError::none;
  bool ok() const { return error == DosError::none; }
  explicit operator bool() const { return ok(); }
};

// A value, or the DOS error that kept the call from producing one.
template <typename T>
struct [[nodiscard]] Result {
  T value{};
  DosError error = DosError::none;
  bool ok() const { return error == DosError::none; }
  explicit operator bool() const { return ok(); }
  static Result failure(DosError e) {
    Result r;
    r.error = e;
    return r;
  }
  static Result success(T v) {
    Result r;
    r.value = v;
    return r;
  }
};

}  // namespace dos
