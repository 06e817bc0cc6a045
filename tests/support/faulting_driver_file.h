// A DOS device driver file of a few instructions that stops the processor:
// its strategy keeps ES:BX, its interrupt entry answers INIT (break address
// at 0200h) and runs INT 13h, which nobody serves, for any other request.
// For tests of what happens when a driver never returns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace test_support {

inline std::vector<uint8_t> faultingDriverFile() {
  std::vector<uint8_t> f(0x200, 0x90);
  const uint8_t header[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC8, 0x20, 0x00, 0x30, 0x00,
                            'F',  'A',  'U',  'L',  'T',  'Y',  ' ',  ' ',  0,    0,    0, 1};
  const uint8_t strategy[] = {0x2E, 0x89, 0x1E, 0x00, 0x01,  // mov cs:[0100h], bx
                              0x2E, 0x8C, 0x06, 0x02, 0x01,  // mov cs:[0102h], es
                              0xCB};                         // retf
  const uint8_t interrupt[] = {0x1E, 0x53,                    // push ds, push bx
                               0x2E, 0xC5, 0x1E, 0x00, 0x01,  // lds bx, cs:[0100h]
                               0x80, 0x7F, 0x02, 0x00,        // cmp byte [bx+2], 0
                               0x75, 0x0B,                    // jne fault
                               0xC7, 0x47, 0x0E, 0x00, 0x02,  // mov word [bx+0Eh], 0200h
                               0x8C, 0x4F, 0x10,              // mov [bx+10h], cs
                               0x5B, 0x1F, 0xCB,              // pop bx, pop ds, retf
                               0xCD, 0x13};                   // fault: int 13h
  std::copy(std::begin(header), std::end(header), f.begin());
  std::copy(std::begin(strategy), std::end(strategy), f.begin() + 0x20);
  std::copy(std::begin(interrupt), std::end(interrupt), f.begin() + 0x30);
  return f;
}

}  // namespace test_support
