// The drive's ISA interface card as the host sees it: four ports from a base
// that is a multiple of 4, reached directly ("S-Mode") or through an index
// register and a window ("P-Mode", in one of two index layouts); the bits of
// its status register and the values of its control register.
//
// Only the names live here. The driver drives the card (driver/control), the
// simulated card answers (sim/devices). Freestanding: the driver's real-mode
// build includes it.
#pragma once

#include <stdint.h>

namespace card {

// Registers by their offset from the base in direct access. In indexed
// access the window is at the data register's offset and the index register
// at base + 3 picks what the window shows.
constexpr uint16_t kDataOffset = 0;     // read: bytes from the drive, sector data; write: command and parameter bytes
constexpr uint16_t kStatusOffset = 1;   // read: status; write 00h: reset the drive
constexpr uint16_t kControlOffset = 2;  // write only
constexpr uint16_t kIndexOffset = 3;    // write only, indexed access

// Which index shows which register in indexed access.
struct IndexLayout {
  uint8_t data;
  uint8_t control;
  uint8_t status;
};
constexpr IndexLayout kIndexLayouts[2] = {
    {0, 1, 2},  // first layout
    {0, 2, 1},  // second layout
};

// The value whose write to the status register resets the drive.
constexpr uint8_t kResetValue = 0x00;

// Status register. Both bits the host looks at are active low; the others
// are wired to constant levels, so that an idle card reads exactly DEh, the
// value by which a host recognises it.
namespace status {
constexpr uint8_t kNothingWaiting = 0x04;  // bit 2: 0 = a byte from the drive is in the data register
constexpr uint8_t kNoSectorData = 0x02;    // bit 1: 0 = sector data ready
constexpr uint8_t kConstantBits = 0xD8;    // bits 7, 6, 4, 3 high; 5 and 0 low
constexpr uint8_t kIdle = kConstantBits | kNothingWaiting | kNoSectorData;
static_assert(kIdle == 0xDE, "an idle card reads DEh");
}  // namespace status

// Control register values.
namespace control {
constexpr uint8_t kClearDataPath = 0x08;  // before each command byte: FIFO and pending bytes dropped
constexpr uint8_t kProgrammedIo = 0x04;   // after the command byte: the data phase by programmed I/O
constexpr uint8_t kDma8 = 0x00;           // the data phase by DMA on an 8-bit channel (0-3)
constexpr uint8_t kDma16 = 0x01;          // the data phase by DMA on a 16-bit channel (5-7)
}  // namespace control

}  // namespace card
