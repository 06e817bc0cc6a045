// The DOS services the start-up uses besides cdinfo/dos_calls.h's: the
// version, the list of lists, the swappable data area, the interrupt
// vectors, freeing a memory block, staying resident, and int 2Fh questions.
#pragma once

#include <stdint.h>

#include "protocol/far_pointer.h"

namespace cdext {

// Major in the high byte, minor in the low one (3.10 is 030Ah).
uint16_t dosVersion();
dosdev::FarPtr listOfLists();
dosdev::FarPtr swappableDataArea();
dosdev::FarPtr interruptVector(uint8_t number);
void setInterruptVector(uint8_t number, dosdev::FarPtr handler);
void freeBlock(uint16_t segment);
[[noreturn]] void stayResident(uint16_t paragraphs);
// int 2Fh with AX and BX; the answer's BX.
uint16_t multiplexBx(uint16_t ax, uint16_t bx);

}  // namespace cdext
