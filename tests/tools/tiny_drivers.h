// Small device driver files written byte by byte for the tests: a character
// device that stays (its INIT answers a break address just past its code),
// the same asking DOS or a BIOS for a service first, and the same as an
// EXE-format file whose break segment DOS must fix up at load.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tinydriver {

constexpr uint16_t kStrategy = 0x20;
constexpr uint16_t kInterrupt = 0x30;
constexpr uint16_t kBreak = 0x60;  // the first byte not kept

inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// `attributes` 8000h is a plain character device, C800h one that answers
// IOCTL and open/close as a CD-ROM driver does. `service` is code run first
// in INIT (say "mov ax,4300h; int 2Fh"). `relocatedBreakSegment`: the
// break segment is an immediate word the loader must fix up, instead of CS;
// its offset in the image is returned in `fixup`.
inline std::vector<uint8_t> flatDriver(const std::string& name, uint16_t attributes = 0x8000,
                                       std::vector<uint8_t> service = {}, bool relocatedBreakSegment = false,
                                       size_t* fixup = nullptr) {
  std::vector<uint8_t> b(kBreak, 0x90);
  put16(b, 0, 0xFFFF);
  put16(b, 2, 0xFFFF);
  put16(b, 4, attributes);
  put16(b, 6, kStrategy);
  put16(b, 8, kInterrupt);
  std::string padded = name;
  padded.resize(8, ' ');
  for (size_t i = 0; i < 8; ++i) b[0x0A + i] = static_cast<uint8_t>(padded[i]);
  b[0x12] = b[0x13] = b[0x14] = 0;
  b[0x15] = 1;  // units, as a CD-ROM driver's header has them
  std::vector<uint8_t> strategy = {
      0x2E, 0x89, 0x1E, 0x1A, 0x00,  // mov cs:[001Ah], bx
      0x2E, 0x8C, 0x06, 0x1C, 0x00,  // mov cs:[001Ch], es
      0xCB,                          // retf
  };
  std::vector<uint8_t> interrupt = service;
  const std::vector<uint8_t> answer = {
      0x06, 0x53,                                // push es; push bx
      0x2E, 0xC4, 0x1E, 0x1A, 0x00,              // les bx, cs:[001Ah]
      0x26, 0xC7, 0x47, 0x0E, kBreak, 0x00,      // mov word es:[bx+0Eh], kBreak
      0x26, 0xC7, 0x47, 0x03, 0x00, 0x01,        // mov word es:[bx+03h], 0100h
  };
  interrupt.insert(interrupt.end(), answer.begin(), answer.end());
  if (relocatedBreakSegment) {
    const std::vector<uint8_t> seg = {0x26, 0xC7, 0x47, 0x10, 0x00, 0x00};  // mov word es:[bx+10h], 0000h + load segment
    if (fixup) *fixup = kInterrupt + interrupt.size() + 4;
    interrupt.insert(interrupt.end(), seg.begin(), seg.end());
  } else {
    const std::vector<uint8_t> seg = {0x26, 0x8C, 0x4F, 0x10};  // mov es:[bx+10h], cs
    interrupt.insert(interrupt.end(), seg.begin(), seg.end());
  }
  interrupt.insert(interrupt.end(), {0x5B, 0x07, 0xCB});  // pop bx; pop es; retf
  std::copy(strategy.begin(), strategy.end(), b.begin() + kStrategy);
  std::copy(interrupt.begin(), interrupt.end(), b.begin() + kInterrupt);
  return b;
}

// The image above as an EXE file: a two-paragraph header with one
// relocation, at `fixup`.
inline std::vector<uint8_t> exeDriver(const std::string& name) {
  size_t fixup = 0;
  std::vector<uint8_t> image = flatDriver(name, 0x8000, {}, true, &fixup);
  constexpr size_t kHeader = 0x20;
  std::vector<uint8_t> file(kHeader + image.size(), 0);
  std::copy(image.begin(), image.end(), file.begin() + kHeader);
  file[0] = 'M';
  file[1] = 'Z';
  const size_t total = file.size();
  put16(file, 2, static_cast<uint16_t>(total % 512));
  put16(file, 4, static_cast<uint16_t>((total + 511) / 512));
  put16(file, 6, 1);       // relocations
  put16(file, 8, 2);       // header paragraphs
  put16(file, 0x18, 0x1C); // relocation table
  put16(file, 0x1C, static_cast<uint16_t>(fixup));
  put16(file, 0x1E, 0);
  return file;
}

// Bytes that are no driver, the same for every run.
inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> b(n);
  for (uint8_t& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>(seed >> 16);
  }
  return b;
}

// "mov ax,4300h; int 2Fh": is an XMS driver there? What a memory manager's
// users ask first.
inline std::vector<uint8_t> askXms() { return {0xB8, 0x00, 0x43, 0xCD, 0x2F}; }

}  // namespace tinydriver
