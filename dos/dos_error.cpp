#include "dos/dos_error.h"

namespace dos {

const char* describe(DosError e) {
  switch (e) {
    case DosError::none: return "no error";
    case DosError::invalidFunction: return "invalid function";
    case DosError::fileNotFound: return "file not found";
    case DosError::pathNotFound: return "path not found";
    case DosError::tooManyOpenFiles: return "too many open files";
    case DosError::accessDenied: return "access denied";
    case DosError::invalidHandle: return "invalid handle";
    case DosError::invalidAccessCode: return "invalid access code";
    case DosError::invalidData: return "invalid data";
    case DosError::invalidDrive: return "invalid drive";
    case DosError::notSameDevice: return "not same device";
    case DosError::writeProtect: return "write protect";
    case DosError::driveNotReady: return "drive not ready";
    case DosError::fileExists: return "file exists";
  }
  return "DOS error";
}

}  // namespace dos
