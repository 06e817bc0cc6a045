// The BIOS data area at 0040:0000 as a PC/AT's BIOS leaves it after POST,
// and the places in it that the host-served BIOS keeps.
#pragma once

#include <cstdint>

namespace sim {

class Memory;

namespace bda {
constexpr uint32_t kEquipment = 0x410;
constexpr uint32_t kMemoryKb = 0x413;
constexpr uint32_t kKeyboardFlags = 0x417;
constexpr uint32_t kKeyboardHead = 0x41A;
constexpr uint32_t kKeyboardTail = 0x41C;
constexpr uint32_t kFloppyStatus = 0x441;
constexpr uint32_t kVideoMode = 0x449;
constexpr uint32_t kColumns = 0x44A;
constexpr uint32_t kPageBytes = 0x44C;
constexpr uint32_t kPageOffset = 0x44E;
constexpr uint32_t kCursorPositions = 0x450;  // a word per page: row high, column low
constexpr uint32_t kCursorShape = 0x460;
constexpr uint32_t kActivePage = 0x462;
constexpr uint32_t kCrtcPort = 0x463;
constexpr uint32_t kHardDiskStatus = 0x474;
constexpr uint32_t kHardDiskCount = 0x475;
constexpr uint32_t kKeyboardBufferStart = 0x480;
constexpr uint32_t kKeyboardBufferEnd = 0x482;
constexpr uint32_t kRowsMinusOne = 0x484;
constexpr uint32_t kCharHeight = 0x485;
}  // namespace bda

struct BiosEquipment {
  uint8_t floppies = 1;
  uint8_t hardDisks = 1;
  uint16_t memoryKb = 640;
};

// The equipment word INT 11h answers: floppies, 80x25 colour, no FPU.
uint16_t equipmentWord(const BiosEquipment& equipment);
void fillBiosDataArea(Memory& memory, const BiosEquipment& equipment);

}  // namespace sim
