// The checks of the base address and drive letter that end up on the
// driver's and the extension program's lines, in the order the messages
// expect them.
#include "install/detect/validation.h"

#include <cctype>
#include <cstring>

#include "install/state/result_codes.h"
#include "install/state/settings.h"

int checkPortAddr(const char* addr) {
  if (addr == nullptr || std::strlen(addr) != 4) return kPortNotFourDigits;
  for (int i = 0; i < 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(addr[i]))) return kPortNotHex;
  // A base is a multiple of 4. Lower-case digits pass and stay as typed.
  const char last = addr[3];
  if (last != '0' && last != '4' && last != '8' && std::toupper(static_cast<unsigned char>(last)) != 'C') return kPortNotMultipleOfFour;
  return kSuccess;
}

int checkDrive(const char* availLastDrive, char valLastdrive) {
  if (set_driveLetter[0] == '\0') return kSuccess;
  if (!std::isalpha(static_cast<unsigned char>(set_driveLetter[0]))) return kDriveNotLetter;
  set_driveLetter[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(set_driveLetter[0])));
  set_driveLetter[1] = '\0';
  const char letter = set_driveLetter[0];
  if (letter <= valLastdrive) return kDriveInUse;
  const size_t free_letters = availLastDrive != nullptr ? std::strlen(availLastDrive) : 0;
  if (free_letters > 0) return availLastDrive[free_letters - 1] < letter ? kDriveBeyondLastdrive : kSuccess;
  // No letter is free: only the one right after the last drive, for which
  // the writer raises LASTDRIVE.
  return letter > valLastdrive + 1 ? kAllDrivesInUse : kSuccess;
}
