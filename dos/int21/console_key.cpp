// One key under DOS, as function 08h reads it: the character the BIOS
// keyboard (int 16h, function 00h) gives, without echo; an extended key
// (no character) gives its scan code.
#include "dos/console_key.h"

#include <stdio.h>

#include "pmode/real_call.h"

namespace dos {

int readKey() {
  fflush(stdout);
  pmode::RealRegisters r;
  r.eax = 0x0000;
  pmode::realInterrupt(0x16, r);
  const int ch = static_cast<int>(r.eax & 0xFF);
  return ch != 0 ? ch : static_cast<int>((r.eax >> 8) & 0xFF);
}

}  // namespace dos
