// The one-time initialisation run for the first INIT request: read the
// DEVICE= switches, report, find the card, set transfer mode and speed, and
// tell DOS how much of the image to keep.
#include <stddef.h>

#include "driver/control/dma_setup.h"
#include "driver/control/drive_service.h"
#include "driver/control/port_protocol.h"
#include "driver/image.h"
#include "driver/init/console.h"
#include "driver/init/switches.h"
#include "driver/request/dispatch.h"
#include "driver/request/handlers.h"

namespace driver {

namespace {

constexpr uint16_t kVersionOffset = 9;  // after the length byte and eight data bytes
constexpr uint16_t kVersionChars = 18;

const char kBanner[] =
    "Velmora CD-ROM Device Driver, Revision 1.04\r\n"
    "Released December 2026\r\n"
    "Copyright (c) 1993-2026 Velmora Systems. All rights reserved.\r\n";

void answer(uint16_t breakOffset) {
  setRequestByte(offsetof(InitRequest, units), 0);
  setRequestFarPtr(offsetof(InitRequest, breakAddress), platform::farPtr(platform::driverSegment(), breakOffset));
  setRequestByte(offsetof(InitRequest, driveNumber), 0);
}

void reportHeader() {
  InitState& in = initState();
  const DeviceHeader& h = image().header;
  for (int i = 0; i < 8; ++i) in.nameCopy[i] = h.name[i];
  in.nameCopy[8] = 0;
  print("\r\n\r\n");
  print(kBanner);
  print("  Device Name        : ");
  printCounted(in.nameCopy, in.nameLength);
}

void reportSettings() {
  const DriveControlBlock& cb = controlBlock();
  print("\r\n  Transfer Mode      : ");
  if (cb.dmaEnabled) {
    print("DMA ");
    print("\r\n  DMA Channel        : ");
    platform::displayChar(static_cast<char>('0' + cb.dmaChannel));
  } else {
    print("Programmed I/O ");
  }
  print("\r\n  I/O Port           : ");
  printHex4(cb.basePort);
}

void abandon() {
  print("\r\n  Drive not ready, aborting installation\r\n");
  answer(0);  // keep nothing
}

}  // namespace

void initialise() {
  scanSwitches(requestFarPtr(offsetof(InitRequest, commandLine)));
  reportHeader();
  if (initState().verbose) reportSettings();

  if (!DriveService(svcDetectInterface).ok()) return abandon();
  writeControl(transferControlValue());

  ServiceArgs speed = {};
  speed.subFunction = initState().speed == 1 ? 0 : 1;
  if (!DriveService(svcSetSpeed, speed).ok()) return abandon();

  answer(platform::residentBreakOffset());

  ServiceArgs id = {};
  id.buffer = platform::farPointerTo(initState().identification);
  if (!DriveService(svcReadDriveBytes, id).ok()) return;

  if (initState().verbose) {
    print("\r\n  Interface Type     : ");
    print(controlBlock().indexedAccess ? "P-Mode" : "S-Mode");
  }
  print("\r\n  Drive Version      : ");
  printCounted(reinterpret_cast<const char*>(initState().identification + kVersionOffset), kVersionChars);
  print("\r\n\r\n");
}

}  // namespace driver
