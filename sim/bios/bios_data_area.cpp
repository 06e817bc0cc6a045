/*
 * Prepares the low-memory page that programs read directly instead of calling the BIOS. The 256
 * bytes from 0x400 are cleared apart from the clock's, then the fields are filled from
 * BiosEquipment and from fixed values for 80x25 colour text.
 */
#include "sim/bios/bios_data_area.h"

#include "sim/pc/memory.h"

namespace sim {

namespace {
constexpr uint16_t kColour80x25 = 0x20;
constexpr uint16_t kFloppiesPresent = 0x01;
constexpr uint32_t kKeyboardBuffer = 0x1E;  // offsets from 0040:0000
constexpr uint32_t kKeyboardBufferBytes = 0x20;
constexpr uint8_t kTextMode80x25 = 3;
}  // namespace

uint16_t equipmentWord(const BiosEquipment& equipment) {
  uint16_t word = kColour80x25;
  // Bits 6 and 7 hold the number of floppies less one, so one drive gives 0x21 and two give 0x61;
  // with none, bit 0 stays clear.
  if (equipment.floppies > 0) word |= kFloppiesPresent | static_cast<uint16_t>((equipment.floppies - 1) << 6);
  return word;
}

void fillBiosDataArea(Memory& memory, const BiosEquipment& equipment) {
  for (uint32_t a = 0x400; a < 0x500; ++a) {
    if (a < 0x46C || a >= 0x471) memory.write8(a, 0);  // the clock keeps the tick count
  }
  memory.write16(bda::kEquipment, equipmentWord(equipment));
  memory.write16(bda::kMemoryKb, equipment.memoryKb);
  // Head equal to tail means an empty buffer.
  memory.write16(bda::kKeyboardHead, kKeyboardBuffer);
  memory.write16(bda::kKeyboardTail, kKeyboardBuffer);
  memory.write16(bda::kKeyboardBufferStart, kKeyboardBuffer);
  memory.write16(bda::kKeyboardBufferEnd, kKeyboardBuffer + kKeyboardBufferBytes);
  memory.write8(bda::kVideoMode, kTextMode80x25);
  memory.write16(bda::kColumns, 80);
  memory.write16(bda::kPageBytes, 0x1000);
  memory.write16(bda::kCursorShape, 0x0607);
  memory.write16(bda::kCrtcPort, 0x3D4);
  memory.write8(bda::kHardDiskCount, equipment.hardDisks);
  memory.write8(bda::kRowsMinusOne, 24);
  memory.write16(bda::kCharHeight, 16);
}

}  // namespace sim
