#include "tools/dos_boot/extension_program.h"

#include <cctype>
#include <cstddef>

#include "protocol/device_header.h"
#include "sim/pc/memory.h"
#include "tools/dos_boot/dos_text.h"

namespace dosboot {

namespace {

using dosdev::DeviceHeader;
constexpr uint32_t kAttributeField = offsetof(DeviceHeader, attributes);
constexpr uint32_t kDriveLetterField = offsetof(DeviceHeader, driveLetter);  // 1 is A:
constexpr uint32_t kUnitCountField = offsetof(DeviceHeader, unitCount);
constexpr uint16_t kCharacterWithIoctl = dosdev::kAttributeCharacterDevice | dosdev::kAttributeIoctl;
constexpr size_t kDeviceNameChars = sizeof(DeviceHeader::name);

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '/' || c == '\r' || c == '\n'; }

std::string drive(char letter) { return std::string(1, letter) + ":"; }

}  // namespace

ExtensionSwitches readExtensionSwitches(const std::string& arguments) {
  ExtensionSwitches s;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != '/' || i + 1 >= arguments.size()) continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arguments[i + 1])));
    size_t v = i + 2;
    if (v < arguments.size() && arguments[v] == ':') ++v;
    size_t end = v;
    while (end < arguments.size() && !isSeparator(arguments[end])) ++end;
    const std::string value = arguments.substr(v, end - v);
    if (letter == 'D') {
      s.devices.push_back(value.substr(0, kDeviceNameChars));
    } else if (letter == 'L') {
      if (value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]))) {
        s.firstLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        s.badLetter.clear();
      } else {
        s.badLetter = value;
      }
    }
    i = end - 1;
  }
  return s;
}

ExtensionRun runExtension(const std::string& program, const std::string& arguments, const DeviceChain& chain,
                          sim::Memory& memory, DriveLetters& letters) {
  ExtensionRun run;
  run.screen.push_back(program + " - CD-ROM Extensions");
  const ExtensionSwitches sw = readExtensionSwitches(arguments);
  if (!sw.badLetter.empty()) {
    run.screen.push_back("Invalid drive letter: /L:" + sw.badLetter);
    run.screen.push_back("No valid CD-ROM device drivers selected");
    return run;
  }
  if (sw.devices.empty()) {
    run.screen.push_back("No CD-ROM device driver named: give its device name with /D:");
    run.screen.push_back("No valid CD-ROM device drivers selected");
    return run;
  }

  // Without /L:, the first letter DOS has free; after the first drive, the
  // next free one.
  char next = sw.firstLetter;
  bool explicitLetter = next != 0;
  if (!next) {
    next = 'A';
    while (next <= 'Z' && letters.inUse[next - 'A']) ++next;
  }
  bool served = true;
  for (const std::string& name : sw.devices) {
    DeviceChain::Found found = chain.find(memory, name);
    if (!found.driver) {
      run.screen.push_back(found.dosDevice ? "'" + name + "' is one of DOS's own devices, not a CD-ROM device driver."
                                           : "Device driver not found: '" + name + "'.");
      served = false;
      continue;
    }
    const uint32_t header = sim::linearAddress(found.driver->driver->segment(), 0);
    const bool cdrom = (memory.read16(header + kAttributeField) & kCharacterWithIoctl) == kCharacterWithIoctl &&
                       memory.read8(header + kUnitCountField) >= 1;
    if (!cdrom) {
      run.screen.push_back("'" + name + "' is not a CD-ROM device driver.");
      served = false;
      continue;
    }
    if (!explicitLetter || !run.drives.empty()) {
      while (next <= letters.lastdrive && letters.inUse[next - 'A']) ++next;
    }
    if (next > letters.lastdrive) {
      run.screen.push_back("Not enough drive letters: " + (next <= 'Z' ? drive(next) + " is" : std::string("Z: was")) +
                           " past LASTDRIVE=" + std::string(1, letters.lastdrive) +
                           "; raise LASTDRIVE in CONFIG.SYS");
      served = false;
      break;
    }
    if (letters.inUse[next - 'A']) {
      run.screen.push_back("Drive " + drive(next) + " is already in use; no drive letter for '" + name + "'.");
      served = false;
      break;
    }
    letters.inUse[next - 'A'] = true;
    memory.write8(header + kDriveLetterField, static_cast<uint8_t>(next - 'A' + 1));
    CdromLetter cd{next, found.driver, trimRight(DeviceChain::headerName(memory, *found.driver))};
    run.screen.push_back("        Drive " + drive(next) + " = Driver " + cd.deviceName + " unit 0");
    run.drives.push_back(cd);
    ++next;
  }
  if (run.drives.empty()) run.screen.push_back("No valid CD-ROM device drivers selected");
  run.allServed = served && !run.drives.empty();
  return run;
}

}  // namespace dosboot
