#include "cdext/resident/disc_reads.h"

#include "cdext/resident/device_requests.h"
#include "cdext/resident/far_memory.h"
#include "protocol/dos_redirector.h"
#include "protocol/request_packets.h"

// The critical error call's arguments as statics (see device_requests.cpp).
// DOS's critical error must be asked from DOS's own stack, where DOS called
// the redirector (a kernel may take its stack segment for its own data
// segment there): the call switches to the stack the multiplex entry came
// in on, below the caller's frame, and back.
extern "C" {
extern uint16_t cdext_caller_ss;
extern uint32_t cdext_caller_esp;
uint32_t cdext_own_esp;
uint16_t cdext_critical_word;   // pushed: the handler's choices and area, and the drive
uint16_t cdext_critical_error;  // DI: the device's error code
uint16_t cdext_critical_header[2];  // SI, BP: the device header
uint8_t cdext_critical_answer;
}

namespace cdext {
namespace {

uint8_t g_tagDrive[kMaxBuffers];  // drive index + 1; 0 for an empty buffer
uint32_t g_tagSector[kMaxBuffers];
uint16_t g_lastUse[kMaxBuffers];
uint16_t g_clock;

}  // namespace

uint8_t criticalError(const Drive& drive, uint8_t device_error) {
  cdext_critical_word = static_cast<uint16_t>(
      (dosdev::kCriticalMayFail | dosdev::kCriticalMayRetry | dosdev::kCriticalDataArea) << 8 | drive.letter);
  cdext_critical_error = device_error;
  cdext_critical_header[0] = drive.header.offset;
  cdext_critical_header[1] = drive.header.segment;
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "cli\n\t"
      "movl %%esp, cdext_own_esp\n\t"
      "movw cdext_caller_ss, %%ss\n\t"
      "movl cdext_caller_esp, %%esp\n\t"
      "sti\n\t"
      "pushw cdext_critical_word\n\t"
      "movw cdext_critical_error, %%di\n\t"
      "movw cdext_critical_header, %%si\n\t"
      "movw cdext_critical_header+2, %%bp\n\t"
      "movw $0x1206, %%ax\n\t"
      "int $0x2f\n\t"
      "addw $2, %%sp\n\t"
      "cli\n\t"
      "movw %%cs, %%bx\n\t"
      "movw %%bx, %%ss\n\t"
      "movl %%cs:cdext_own_esp, %%esp\n\t"
      "sti\n\t"
      "movb %%al, %%cs:cdext_critical_answer\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      "cld"
      :
      :
      : "memory", "cc");
  return cdext_critical_answer;
}

namespace {

uint8_t driveIndex(const Drive& drive) { return static_cast<uint8_t>(&drive - g_resident.drives); }

}  // namespace

uint16_t readSectors(Drive& drive, uint32_t sector, uint16_t count, dosdev::FarPtr to) {
  for (;;) {
    const uint16_t status = readLong(drive, sector, count, to);
    if (!(status & dosdev::kStatusErrorBit)) return 0;
    const uint8_t device_error = dosdev::errorCode(status);
    // A disc that went away takes what was known of it along.
    drive.volume.known = false;
    forgetSectors(drive);
    if (criticalError(drive, device_error) != dosdev::criticalRetry)
      return static_cast<uint16_t>(dosdev::dosErrorFirstDevice + device_error);
  }
}

const uint8_t* cachedSector(Drive& drive, uint32_t sector, uint16_t& error) {
  const uint8_t tag = static_cast<uint8_t>(driveIndex(drive) + 1);
  uint8_t oldest = 0;
  ++g_clock;
  for (uint8_t i = 0; i < g_resident.bufferCount; ++i) {
    if (g_tagDrive[i] == tag && g_tagSector[i] == sector) {
      g_lastUse[i] = g_clock;
      return sectorBuffer(i);
    }
    if (static_cast<uint16_t>(g_clock - g_lastUse[i]) > static_cast<uint16_t>(g_clock - g_lastUse[oldest])) oldest = i;
  }
  for (uint8_t i = 0; i < g_resident.bufferCount; ++i)
    if (g_tagDrive[i] == 0) oldest = i;
  uint8_t* buffer = sectorBuffer(oldest);
  g_tagDrive[oldest] = 0;
  error = readSectors(drive, sector, 1, farOf(buffer));
  if (error) return nullptr;
  g_tagDrive[oldest] = tag;
  g_tagSector[oldest] = sector;
  g_lastUse[oldest] = g_clock;
  return buffer;
}

void forgetSectors(const Drive& drive) {
  const uint8_t tag = static_cast<uint8_t>(driveIndex(drive) + 1);
  for (uint8_t i = 0; i < g_resident.bufferCount; ++i)
    if (g_tagDrive[i] == tag) g_tagDrive[i] = 0;
}

}  // namespace cdext
