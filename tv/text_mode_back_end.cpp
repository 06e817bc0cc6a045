#include "tv/text_mode_back_end.h"

#include <string.h>

#include "pmode/bios_ticks.h"
#include "pmode/real_call.h"
#include "tv/bios_keys.h"

namespace {

constexpr uint32_t kTextScreen = 0xB8000;
constexpr uint32_t kBiosKeyboardFlags3 = 0x496;  // 0040:0096, bit 4: enhanced keyboard
constexpr uint8_t kColourTextMode = 3;
constexpr uint16_t kHiddenCursor = 0x2000;  // start line bit 5: no cursor

volatile uint16_t* textCells() { return static_cast<volatile uint16_t*>(pmode::linear(kTextScreen)); }

pmode::RealRegisters video(uint32_t eax, uint32_t ebx = 0, uint32_t ecx = 0, uint32_t edx = 0) {
  pmode::RealRegisters r;
  r.eax = eax;
  r.ebx = ebx;
  r.ecx = ecx;
  r.edx = edx;
  pmode::realInterrupt(0x10, r);
  return r;
}

}  // namespace

std::unique_ptr<TBackEnd> makeTerminalBackEnd() { return std::make_unique<TTextModeBackEnd>(); }

void platformDelay_ms(unsigned ms) { (void)pmode::waitMs(ms); }

TTextModeBackEnd::TTextModeBackEnd() {
  enhanced_ = (*static_cast<const volatile uint8_t*>(pmode::linear(kBiosKeyboardFlags3)) & 0x10) != 0;
  savedMode_ = static_cast<uint8_t>(video(0x0F00).eax & 0x7F);
  const pmode::RealRegisters cursor = video(0x0300);  // page 0
  savedCursorShape_ = static_cast<uint16_t>(cursor.ecx);
  savedCursorPlace_ = static_cast<uint16_t>(cursor.edx);
  takeOver();
}

TTextModeBackEnd::~TTextModeBackEnd() { suspend(); }

void TTextModeBackEnd::takeOver() {
  if (savedMode_ != kColourTextMode) video(kColourTextMode);
  volatile uint16_t* cells = textCells();
  for (int i = 0; i < kColumns * kRows; ++i) savedCells_[i] = cells[i];
  // Bright backgrounds instead of blinking ones, as the palette means them.
  video(0x1003, 0);
  shownValid_ = false;
  cursorKnown_ = false;
  active_ = true;
}

void TTextModeBackEnd::suspend() {
  if (!active_) return;
  video(0x1003, 1);
  if (savedMode_ != kColourTextMode) {
    video(savedMode_);
  } else {
    volatile uint16_t* cells = textCells();
    for (int i = 0; i < kColumns * kRows; ++i) cells[i] = savedCells_[i];
  }
  video(0x0100, 0, savedCursorShape_);
  video(0x0200, 0, 0, savedCursorPlace_);
  active_ = false;
}

void TTextModeBackEnd::flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) {
  if (!active_) takeOver();
  volatile uint16_t* cells = textCells();
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const TScreenCell c = buffer.at(x, y);
      const uint16_t cell = static_cast<uint16_t>((c.attr << 8) | (c.ch == 0 ? ' ' : c.ch));
      const int i = y * kColumns + x;
      if (shownValid_ && shown_[i] == cell) continue;
      shown_[i] = cell;
      cells[i] = cell;
    }
  }
  shownValid_ = true;
  if (!cursorKnown_ || cursorVisible != cursorVisible_) {
    video(0x0100, 0, cursorVisible ? savedCursorShape_ : kHiddenCursor);
    cursorVisible_ = cursorVisible;
  }
  if (cursorVisible && (!cursorKnown_ || cursor.x != cursor_.x || cursor.y != cursor_.y)) {
    video(0x0200, 0, 0, static_cast<uint32_t>((cursor.y << 8) | (cursor.x & 0xFF)));
    cursor_ = cursor;
  }
  cursorKnown_ = true;
}

bool TTextModeBackEnd::keyWaiting() {
  pmode::RealRegisters r;
  r.eax = enhanced_ ? 0x1100 : 0x0100;
  pmode::realInterrupt(0x16, r);
  return (r.flags & pmode::kZeroFlag) == 0;
}

bool TTextModeBackEnd::pollEvent(TEvent& event, int timeout_ms) {
  const uint32_t start = pmode::biosTicks();
  const uint32_t ticks = pmode::ticksFor(timeout_ms < 0 ? 0 : static_cast<unsigned>(timeout_ms));
  uint32_t looks = 0;
  for (;;) {
    if (keyWaiting()) {
      pmode::RealRegisters r;
      r.eax = enhanced_ ? 0x1000 : 0x0000;
      pmode::realInterrupt(0x16, r);
      pmode::RealRegisters flags;
      flags.eax = 0x0200;
      pmode::realInterrupt(0x16, flags);
      if (translateBiosKey(static_cast<uint16_t>(r.eax), static_cast<uint8_t>(flags.eax), event)) return true;
      continue;
    }
    // Each look was an int 16h call: the BIOS and DOS have had their turn.
    if (pmode::biosTicks() - start >= ticks || ++looks >= pmode::kLooksPerTick * ticks) return false;
  }
}
