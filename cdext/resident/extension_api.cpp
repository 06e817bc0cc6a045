/*
 * Serves the CD-ROM extension calls: serveExtension picks the function by AL and answers in the
 * caller's registers, in its buffer at ES:BX, or with an error through fail. Functions for a
 * single drive take its number from the low byte of CX. Absolute reads and device requests go on
 * to the driver, and the rest are answered without it.
 */
#include "cdext/resident/extension_api.h"

#include "cdext/resident/device_requests.h"
#include "cdext/resident/far_memory.h"
#include "cdext/resident/state.h"
#include "protocol/dos_redirector.h"
#include "protocol/request_packets.h"

namespace cdext {
namespace {

// 16 cooked sectors of 2048 bytes make 32768 bytes, which fit in one 64 KB segment from an offset
// below 16.
constexpr uint16_t kSectorsAtOnce = 16;
constexpr uint16_t kDriveCheckYes = 0x5AD8;  // any value but 0

Answer absoluteRead(Frame& f, Drive& drive) {
  uint32_t sector = static_cast<uint32_t>(f.si()) << 16 | f.di();
  uint16_t left = f.dx();
  uint32_t done_bytes = 0;
  while (left) {
    const uint16_t count = left < kSectorsAtOnce ? left : kSectorsAtOnce;
    // Each part gets a fresh segment and an offset below 16, so a long read can cross 64 KB:
    // 2000:0123 is 20123h and becomes 2012:0003, and the next part, 8000h higher, 2812:0003.
    const uint32_t linear = (static_cast<uint32_t>(f.es) << 4) + f.bx() + done_bytes;
    const uint16_t status = readLong(drive, sector, count,
                                     dosdev::farPtr(static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0x0F)));
    // Parts read before the failure stay in the caller's buffer.
    if (status & dosdev::kStatusErrorBit) return fail(f, dosdev::dosErrorNotReady);
    sector += count;
    left = static_cast<uint16_t>(left - count);
    done_bytes += static_cast<uint32_t>(count) * kSectorBytes;
  }
  return Answer::done;
}

}  // namespace

Answer serveExtension(Frame& f) {
  Resident& r = g_resident;
  switch (f.al()) {
    case dosdev::extDriveCount:
      f.setBx(r.driveCount);
      f.setCx(r.driveCount ? r.drives[0].letter : 0);
      return Answer::done;
    case dosdev::extDriveDevices:
      for (uint8_t i = 0; i < r.driveCount; ++i) {
        dosdev::DriveDevice d = {r.drives[i].unit, r.drives[i].header};
        farPut(dosdev::farAdd(f.esBx(), static_cast<uint16_t>(i * sizeof d)), d);
      }
      return Answer::done;
    case dosdev::extDriveCheck:
      f.setBx(dosdev::kDriveCheckSignature);
      // An unknown drive is no error here: BX carries the signature either way, and AX is 0.
      f.setAx(driveOfLetter(static_cast<uint8_t>(f.cx())) ? kDriveCheckYes : 0);
      return Answer::done;
    case dosdev::extVersion:
      f.setBx(kVersion);
      return Answer::done;
    case dosdev::extDriveLetters:
      for (uint8_t i = 0; i < r.driveCount; ++i) farPut<uint8_t>(dosdev::farAdd(f.esBx(), i), r.drives[i].letter);
      return Answer::done;
    case dosdev::extAbsoluteRead: {
      Drive* drive = driveOfLetter(static_cast<uint8_t>(f.cx()));
      return drive ? absoluteRead(f, *drive) : fail(f, dosdev::dosErrorInvalidDrive);
    }
    case dosdev::extAbsoluteWrite:
      // A disc is never written: the answer of a write-protected medium.
      return fail(f, driveOfLetter(static_cast<uint8_t>(f.cx())) ? dosdev::dosErrorWriteProtected : dosdev::dosErrorInvalidDrive);
    case dosdev::extDeviceRequest: {
      Drive* drive = driveOfLetter(static_cast<uint8_t>(f.cx()));
      if (!drive) return fail(f, dosdev::dosErrorInvalidDrive);
      // The driver's status stays in the caller's packet, so the call counts as done even when the
      // driver reports an error.
      sendRequest(*drive, f.esBx());
      return Answer::done;
    }
    case kOwnFunction:
      if (f.bx() != kOwnQuestion) break;
      f.setBx(kOwnAnswer);
      return Answer::done;
    default:
      break;
  }
  return fail(f, dosdev::dosErrorInvalidFunction);
}

}  // namespace cdext
