// The colour text screen at B800:0000 (80 x 25, eight pages) and the video
// services of INT 10h that DOS and its shell use: mode, cursor, scrolling,
// characters with and without attributes, teletype output, strings, and the
// adapter queries. The screen is what memory holds, so a program that writes
// to B800 directly shows too; everything written through the services is
// also kept in order, as a transcript.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/cpu/realmode_cpu.h"

namespace sim {

class Memory;

// One cell as the adapter holds it: the code page 437 character and its
// attribute (high nibble background, low nibble foreground), in the order
// and under the names tv's TScreenCell has, so the two compare field by field.
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const ScreenCell& a, const ScreenCell& b) { return a.ch == b.ch && a.attr == b.attr; }
  friend bool operator!=(const ScreenCell& a, const ScreenCell& b) { return !(a == b); }
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint32_t kBase = 0xB8000;

  explicit TextScreen(Memory& memory) : memory_(memory) {}
  // Mode 3, blank, the cursor at the top left.
  void reset();

  InterruptServer::Outcome serve(RealModeRegisters& registers, uint16_t& flags);

  // The shown page's 25 lines, trailing blanks cut.
  std::vector<std::string> lines() const;
  // The lines joined with newlines, with the blank lines at the bottom left out.
  std::string text() const;
  const std::string& transcript() const { return transcript_; }
  // Characters written through the services so far.
  uint64_t writes() const { return writes_; }

  // The shown page's cells, row by row (kColumns a row, kRows rows).
  std::vector<ScreenCell> cells() const;
  ScreenCell cell(int row, int column) const;

  int cursorRow() const;
  int cursorColumn() const;
  // Whether the cursor shows (its shape, INT 10h 01h, can hide it).
  bool cursorVisible() const;

 private:
  uint32_t cellAddress(int page, int row, int column) const;
  void setCursor(int page, int row, int column);
  int cursorRowOf(int page) const;
  int cursorColumnOf(int page) const;
  void scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom, int right);
  void teletype(uint8_t c, int page, bool with_attribute, uint8_t attribute);
  int activePage() const;

  Memory& memory_;
  std::string transcript_;
  uint64_t writes_ = 0;
};

}  // namespace sim
