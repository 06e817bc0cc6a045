// The data-side CD-ROM requests: READ LONG (0x80) reads cooked (2048-byte)
// or raw (2352-byte) sectors into the caller's buffer, READ LONG PREFETCH
// (0x82) positions the drive for a coming read, SEEK (0x83) moves the head.
// Each refuses to disturb the driver's own running play, converts its start
// to Red Book, ends a paused play, makes one drive service call and turns
// the service's failure code into the request's status word.
#include <stddef.h>

#include "driver/control/drive_service.h"
#include "driver/image.h"
#include "driver/request/address.h"
#include "driver/request/dispatch.h"
#include "driver/request/drive_status.h"
#include "driver/request/handlers.h"

namespace driver {

namespace {

// SEEK reads its fields through the same layout.
using Request = ReadLongRequest;

struct ReadRequest {
  bool raw;
  uint32_t start;  // Red Book
  uint16_t count;
  FarPtr buffer;
};

struct [[nodiscard]] PreparedRead {
  bool ok;
  uint16_t status;  // when not ok
  ReadRequest read;
};

// Whether the Red Book form of an HSG sector keeps its whole minute in the
// byte the drive gets. Sectors just below 0 wrap, as the conversion does, to
// the lead-in times they stand for and stay addressable.
bool fitsDriveAddress(uint32_t hsg) {
  return static_cast<uint32_t>(hsg + cd::kProgramStartFrame) < kFirstUnaddressableHsg + cd::kProgramStartFrame;
}

ServiceArgs argsFor(uint32_t redBook) {
  const cd::Msf at = cd::Msf::fromRedBook(redBook);
  ServiceArgs args = {};
  args.minute = static_cast<uint8_t>(at.minute);
  args.second = at.second;
  args.frame = at.frame;
  return args;
}

// Shared by READ LONG and READ LONG PREFETCH. `unaddressable` is the status
// for an HSG start whose minute does not fit the drive's byte: it would wrap
// onto some other sector, so it is refused here with the status the request
// gives for an address past 99:59:74.
PreparedRead prepareReadRequest(uint16_t unaddressable) {
  PreparedRead p = {};
  const ReadMode mode = static_cast<ReadMode>(requestByte(offsetof(Request, readMode)));
  if (mode != ReadMode::cooked && mode != ReadMode::raw) {
    p.status = kStatusUnknownCommand;
    return p;
  }
  p.read.raw = mode == ReadMode::raw;
  // A paused play cannot be resumed after the head has moved for data; an
  // address refused below ends it too, as one the drive refuses does.
  requestState().audioState = audioStopped;
  uint32_t start = requestDword(offsetof(Request, startSector));
  if (static_cast<Addressing>(requestByte(offsetof(Request, addressing))) == Addressing::redBook) {
    // The drive gets only the minute's low byte; a minute of 256 or more
    // would read a sector of the first minutes instead.
    if (start >> 24) {
      p.status = unaddressable;
      return p;
    }
    p.read.start = start;
  } else {
    if (!fitsDriveAddress(start)) {
      p.status = unaddressable;
      return p;
    }
    p.read.start = hsgToRedBook(start);
  }
  p.read.count = requestWord(offsetof(Request, sectorCount));
  p.read.buffer = requestFarPtr(offsetof(Request, transferAddress));
  p.ok = true;
  return p;
}

// Failures that are not a refused command, by their meaning for DOS.
uint16_t readFailureStatus(uint8_t error) {
  if (error & (errNoResponse | errDriveError)) return kStatusNotReady;
  if (error == errDataError) return kStatusCrcError;
  return kStatusReadFault;
}

}  // namespace

void readLong() {
  if (checkAudioBusy(kStatusBusyRefused) == AudioBusy::refused) return;
  PreparedRead p = prepareReadRequest(kStatusReadFault);
  if (!p.ok) return complete(p.status);
  // Nothing asked, nothing read: the request is done.
  if (p.read.count == 0) return completeDone();
  // The drive cannot deliver data now (it does not answer, or it plays
  // audio the driver did not start): not ready, so that DOS offers a retry.
  if (!canReadData()) return complete(kStatusNotReady);

  ServiceArgs args = argsFor(p.read.start);
  args.sectorCount = p.read.count;
  args.buffer = p.read.buffer;
  ServiceResult read = DriveService(p.read.raw ? svcReadRaw : svcReadCooked, args);
  if (read.ok()) {
    // The disc in the drive has now been read: prefetching it is safe until
    // the next media change blocks it again.
    requestState().prefetchBlocked = 0;
    return completeDone();
  }
  if (read.error != errRejected) return complete(readFailureStatus(read.error));
  // A refused read: a seek to the same place tells a missing sector from a
  // drive that cannot position at all.
  ServiceResult seek = DriveService(svcSeek, argsFor(p.read.start));
  if (seek.ok()) return complete(kStatusSectorNotFound);
  if (seek.error == errRejected) return complete(kStatusSeekError);
  complete(readFailureStatus(seek.error));
}

void readLongPrefetch() {
  if (checkAudioBusy(kStatusBusyRefused) == AudioBusy::refused) return;
  PreparedRead p = prepareReadRequest(kStatusNotReady);
  if (!p.ok) return complete(p.status);
  // A prefetch is only advice: when the drive may not be asked, it is done.
  if (requestState().prefetchBlocked) return completeDone();
  if (!canReadData()) return completeDone();
  ServiceArgs args = argsFor(p.read.start);
  args.sectorCount = p.read.count;
  args.buffer = p.read.buffer;
  ServiceResult prefetch = DriveService(p.read.raw ? svcPrefetchRaw : svcPrefetch, args);
  complete(prefetch.ok() ? kStatusDone : kStatusNotReady);
}

void seekRequest() {
  if (checkAudioBusy(kStatusBusyRefused) == AudioBusy::refused) return;
  if (!isDriveReady()) return complete(kStatusNotReady);
  const Addressing mode = static_cast<Addressing>(requestByte(offsetof(Request, addressing)));
  uint32_t start = requestDword(offsetof(Request, startSector));
  uint32_t hsg;
  if (mode == Addressing::redBook) {
    // Out-of-range seconds and frames carry into the next unit.
    hsg = redBookToHsg(start);
  } else if (mode == Addressing::hsg) {
    hsg = start;
  } else {
    return complete(kStatusUnknownCommand);
  }
  requestState().audioState = audioStopped;
  // Seconds and frames far out of range can carry the minute past 255; the
  // drive would then seek somewhere else entirely.
  if (!fitsDriveAddress(hsg)) return complete(kStatusNotReady);
  uint32_t target = hsgToRedBook(hsg);
  ServiceResult seek = DriveService(svcSeek, argsFor(target));
  if (seek.ok()) return completeDone();
  complete((seek.error & (errRejected | errNoResponse)) ? kStatusSeekError : kStatusNotReady);
}

}  // namespace driver
