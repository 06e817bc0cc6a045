// The installation: the switches read, each refusal checked before
// anything is changed (a DOS older than 3.1, this program or another CD-ROM
// extension already there, a driver name no CD-ROM driver answers, no free
// letter within LASTDRIVE), then each driver's units given letters, their
// current directory structures marked as redirected drives, int 2Fh hooked,
// the environment freed and the resident part kept (int 21h 31h): the
// program's code and data up to cdext_resident_end and the sector buffers
// behind it, which lie over this code.
#include <stdint.h>

#include "cdext/resident/disc_reads.h"
#include "cdext/resident/extension_api.h"
#include "cdext/resident/far_memory.h"
#include "cdext/resident/state.h"
#include "cdext/startup/dos_services.h"
#include "cdext/startup/switches.h"
#include "cdinfo/dos_calls.h"
#include "cdinfo/text_out.h"
#include "protocol/device_header.h"
#include "protocol/dos_redirector.h"
#include "protocol/ioctl_blocks.h"

extern "C" uint8_t com_psp[256];
extern "C" void cdextInt2f();

namespace cdext {
namespace {

using cdinfo::putText;

constexpr uint16_t kLowestVersion = 0x030A;  // 3.10
constexpr uint16_t kCharacterDevice = 0x0080;  // device information bit 7
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspTail = 0x80;
constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint16_t kUnusedCds = 0xFFFF;

uint8_t refuse(const char* why, const char* name = nullptr) {
  putText("VELCDX: ");
  putText(why);
  if (name) {
    putText(name);
    putText("'");
  }
  putText("\n");
  return 1;
}

// The header of the CD-ROM driver with this device name, as the extension
// program finds one: opened by its name, a character device, IOCTL input
// code 0 for the header's address.
bool findDriver(const char* name, dosdev::FarPtr& header) {
  uint16_t handle = 0;
  if (!cdinfo::openForReading(name, handle)) return false;
  uint16_t info = 0, moved = 0;
  dosdev::DeviceHeaderAddressBlock block = {};
  block.code = static_cast<uint8_t>(dosdev::IoctlInput::deviceHeaderAddress);
  const bool found = cdinfo::deviceInformation(handle, info) && (info & kCharacterDevice) &&
                     cdinfo::ioctlRead(handle, &block, sizeof block, moved) && moved == sizeof block;
  cdinfo::closeHandle(handle);
  header = block.address;
  return found;
}

dosdev::FarPtr cdsOf(dosdev::FarPtr cds_array, uint8_t letter) {
  return normalised(cds_array, static_cast<uint16_t>(letter * sizeof(dosdev::CurrentDirectory)));
}

bool letterFree(dosdev::FarPtr cds_array, uint8_t letter) {
  const uint16_t flags = farGet<uint16_t>(dosdev::farAdd(cdsOf(cds_array, letter), offsetof(dosdev::CurrentDirectory, flags)));
  return (flags & (dosdev::kCdsNetwork | dosdev::kCdsPhysical | dosdev::kCdsJoined | dosdev::kCdsSubst)) == 0;
}

void markRedirected(dosdev::FarPtr cds_array, uint8_t letter) {
  dosdev::CurrentDirectory cds = {};
  cds.path[0] = static_cast<char>('A' + letter);
  cds.path[1] = ':';
  cds.path[2] = '\\';
  cds.flags = dosdev::kCdsNetwork | dosdev::kCdsPhysical | dosdev::kCdsHiddenRedirected;
  cds.userData = kUnusedCds;
  cds.rootOffset = 2;
  farPut(cdsOf(cds_array, letter), cds);
}

uint8_t install() {
  Switches s = {};
  if (!readSwitches(com_psp + kPspTail, s))
    return refuse("usage: VELCDX /D:NAME [/D:NAME ...] [/L:X] [/M:N] [/V]");
  if (dosVersion() < kLowestVersion) return refuse("DOS 3.1 or later is needed");
  if (multiplexBx(0x1500 | kOwnFunction, kOwnQuestion) == kOwnAnswer) return refuse("already loaded");
  if (multiplexBx(0x1500, 0) != 0) return refuse("another CD-ROM extension program is loaded");
  if (s.nameCount == 0) return refuse("no driver named: give /D:NAME");

  Resident& r = g_resident;
  const dosdev::FarPtr lists = listOfLists();
  const dosdev::FarPtr cds_array = farGet<dosdev::FarPtr>(dosdev::farAdd(lists, dosdev::kListCdsPointer));
  const uint8_t last_drive = farGet<uint8_t>(dosdev::farAdd(lists, dosdev::kListLastDrive));
  uint8_t letter = s.firstLetter ? static_cast<uint8_t>(s.firstLetter - 'A') : 0;
  for (uint8_t n = 0; n < s.nameCount; ++n) {
    dosdev::FarPtr header;
    if (!findDriver(s.names[n], header)) return refuse("no CD-ROM driver answers the name '", s.names[n]);
    const dosdev::DeviceHeader h = farGet<dosdev::DeviceHeader>(header);
    for (uint8_t unit = 0; unit < h.unitCount && r.driveCount < kMaxDrives; ++unit) {
      while (letter < last_drive && !letterFree(cds_array, letter)) ++letter;
      if (letter >= last_drive) return refuse("no free drive letter within LASTDRIVE");
      Drive& d = r.drives[r.driveCount++];
      d.header = header;
      d.strategy = h.strategy;
      d.interrupt = h.interrupt;
      d.unit = unit;
      d.letter = letter++;
    }
  }
  const uint16_t resident_end = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(cdext_resident_end));
  uint8_t most = static_cast<uint8_t>((kSegmentBytes - resident_end) / kSectorBytes - 1 + kLowBuffers);
  if (most > kMaxBuffers) most = kMaxBuffers;
  r.bufferCount = s.buffers < most ? s.buffers : most;
  r.sda = swappableDataArea();

  // Nothing has been changed until here.
  for (uint8_t i = 0; i < r.driveCount; ++i) {
    markRedirected(cds_array, r.drives[i].letter);
    if (r.drives[i].unit == 0)
      farPut<uint8_t>(dosdev::farAdd(r.drives[i].header, offsetof(dosdev::DeviceHeader, driveLetter)),
                      static_cast<uint8_t>(r.drives[i].letter + 1));
    putText("Drive ");
    cdinfo::putChar(static_cast<char>('A' + r.drives[i].letter));
    putText(": = Driver ");
    dosdev::DeviceHeader h = farGet<dosdev::DeviceHeader>(r.drives[i].header);
    uint8_t length = 8;
    while (length > 0 && h.name[length - 1] == ' ') --length;
    for (uint8_t c = 0; c < length; ++c) cdinfo::putChar(h.name[c]);
    putText(" unit ");
    cdinfo::putDecimal(r.drives[i].unit);
    putText("\n");
  }
  cdext_prev_int2f = interruptVector(0x2F);
  setInterruptVector(0x2F, farOf(reinterpret_cast<const void*>(&cdextInt2f)));
  const uint32_t resident_bytes =
      resident_end + static_cast<uint32_t>(r.bufferCount > kLowBuffers ? r.bufferCount - kLowBuffers : 0) * kSectorBytes;
  if (s.verbose) {
    putText("VELCDX: ");
    cdinfo::putDecimal(r.bufferCount);
    putText(" sector buffers, ");
    cdinfo::putDecimal(resident_bytes);
    putText(" bytes resident at segment ");
    cdinfo::putHex(ownSegment(), 4);
    putText("\n");
  }
  uint16_t& environment = *reinterpret_cast<uint16_t*>(com_psp + kPspEnvironment);
  if (environment) freeBlock(environment);
  environment = 0;
  stayResident(static_cast<uint16_t>((resident_bytes + 15) / 16));
}

}  // namespace
}  // namespace cdext

extern "C" uint8_t cdextInstall() { return cdext::install(); }
