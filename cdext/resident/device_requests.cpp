/*
 * Builds request packets on the stack and passes them to a drive's driver through sendRequest,
 * which makes one far call to the strategy entry and one to the interrupt entry. Both calls share
 * the statics below, so one request must end before another starts. readLong returns the driver's
 * status word as it is, while mediaChanged turns an error into don't know.
 */
#include "cdext/resident/device_requests.h"

#include "cdext/resident/far_memory.h"
#include "protocol/ioctl_blocks.h"
#include "protocol/request_packets.h"

// The far entry and the request's address as statics: the call's pushes
// move the stack pointer that locals are addressed by.
extern "C" {
uint16_t cdext_driver_entry[2];  // offset, segment
uint16_t cdext_request_offset;
uint16_t cdext_request_segment;
}

namespace cdext {
namespace {

// The driver may change registers, so the general ones, DS and ES are saved around the call, and
// cld follows because compiled code counts on a clear direction flag. The far call takes the
// offset from the lower word and the segment from the higher.
void callEntry(uint16_t segment, uint16_t entry, dosdev::FarPtr request) {
  cdext_driver_entry[0] = entry;
  cdext_driver_entry[1] = segment;
  cdext_request_offset = request.offset;
  cdext_request_segment = request.segment;
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw cdext_request_segment, %%es\n\t"
      "movw cdext_request_offset, %%bx\n\t"
      "lcallw *cdext_driver_entry\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      "cld"
      :
      :
      : "memory", "cc");
}

}  // namespace

uint16_t sendRequest(const Drive& drive, dosdev::FarPtr request) {
  farPut<uint8_t>(dosdev::farAdd(request, offsetof(dosdev::RequestHeader, unit)), drive.unit);
  callEntry(drive.header.segment, drive.strategy, request);
  callEntry(drive.header.segment, drive.interrupt, request);
  // The driver leaves its status in the packet, so it is read only after the interrupt call.
  return farGet<uint16_t>(dosdev::farAdd(request, offsetof(dosdev::RequestHeader, status)));
}

uint16_t readLong(const Drive& drive, uint32_t sector, uint16_t count, dosdev::FarPtr to) {
  dosdev::ReadLongRequest read = {};
  read.header.length = sizeof read;
  read.header.command = dosdev::cmdReadLong;
  read.addressing = static_cast<uint8_t>(dosdev::Addressing::hsg);
  read.transferAddress = to;
  read.sectorCount = count;
  read.startSector = sector;
  read.readMode = static_cast<uint8_t>(dosdev::ReadMode::cooked);
  return sendRequest(drive, farOf(&read));
}

uint8_t mediaChanged(const Drive& drive) {
  dosdev::MediaChangedBlock block = {};
  block.code = static_cast<uint8_t>(dosdev::IoctlInput::mediaChanged);
  dosdev::IoctlRequest packet = {};
  packet.header.length = sizeof packet;
  packet.header.command = dosdev::cmdIoctlInput;
  packet.transferAddress = farOf(&block);
  packet.transferCount = sizeof block;
  const uint16_t status = sendRequest(drive, farOf(&packet));
  return (status & dosdev::kStatusErrorBit) ? dosdev::kMediaDontKnow : block.media;
}

}  // namespace cdext
