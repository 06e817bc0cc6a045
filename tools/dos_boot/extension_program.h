// The DOS CD-ROM extension program started from AUTOEXEC.BAT, as far as
// drive letters go. Its switches are read as it reads them: /D:name for
// each CD-ROM driver it is to serve (up to eight characters, as a device
// name is), /L:letter for the first drive letter; /M:, /E, /V, /S and /K
// are its own business and change nothing here. Each named driver is found
// by opening its device name through DOS (device_chain.h), must be a
// CD-ROM driver (a character device with IOCTL and at least one unit), and
// gets the next drive letter, which must be free and within LASTDRIVE. The
// letter goes into the driver's header, where the extension program keeps it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/dos_boot/device_chain.h"

namespace dosboot {

struct ExtensionSwitches {
  std::vector<std::string> devices;  // the /D: names as typed, in order
  char firstLetter = 0;              // /L:, upper case; 0 when not given
  std::string badLetter;             // the /L: value when it is no letter
};

ExtensionSwitches readExtensionSwitches(const std::string& arguments);

// The drive letters DOS has at the time: those in use and the last one.
struct DriveLetters {
  std::array<bool, 26> inUse{};
  char lastdrive = 'E';
  bool free(char letter) const { return letter >= 'A' && letter <= lastdrive && !inUse[letter - 'A']; }
};

struct CdromLetter {
  char letter = 0;
  const InstalledDriver* driver = nullptr;
  std::string deviceName;  // as the driver's header holds it, blanks trimmed
};

struct [[nodiscard]] ExtensionRun {
  std::vector<std::string> screen;  // what it prints, line by line
  std::vector<CdromLetter> drives;  // the letters it gave
  bool allServed = false;           // every driver it was told of got a letter
};

// `program` is the file name the line started (for its banner); the letters
// it takes are marked in use in `letters`.
ExtensionRun runExtension(const std::string& program, const std::string& arguments, const DeviceChain& chain,
                          sim::Memory& memory, DriveLetters& letters);

}  // namespace dosboot
