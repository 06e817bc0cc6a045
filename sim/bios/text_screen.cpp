/*
 * Emulates an 80 x 25 colour text adapter on top of emulated memory. Cells, mode, active page,
 * cursor positions and cursor shape all live in that memory; the object itself keeps only the
 * transcript and the write count. Video calls enter through serve, which changes memory directly
 * or through scroll and teletype. The reading methods, from cell to text, fetch the active page
 * afresh on each call, so they also show what a program stored there without a call.
 */
#include "sim/bios/text_screen.h"

#include <algorithm>

#include "sim/bios/bios_data_area.h"
#include "sim/cpu/register_parts.h"
#include "sim/pc/memory.h"

namespace sim {

namespace {
constexpr int kPages = 8;
// A page's 2000 cells take 4000 of these 4096 bytes; the rest is a gap before the next page.
constexpr uint32_t kPageBytes = 0x1000;
constexpr uint8_t kNormalAttribute = 0x07;

// Memory is little-endian, so the low byte lands at the lower address: the character before its
// attribute, the column before the row.
uint16_t word(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }
}  // namespace

void TextScreen::reset() {
  memory_.write8(bda::kVideoMode, 3);
  memory_.write8(bda::kActivePage, 0);
  for (int page = 0; page < kPages; ++page) {
    for (int i = 0; i < kColumns * kRows; ++i) memory_.write16(kBase + page * kPageBytes + i * 2, word(kNormalAttribute, ' '));
    setCursor(page, 0, 0);
  }
}

// The remainder keeps the page within the eight even when a program has stored a larger number in
// the data area.
int TextScreen::activePage() const { return memory_.read8(bda::kActivePage) % kPages; }

uint32_t TextScreen::cellAddress(int page, int row, int column) const {
  // Page 1, row 2, column 5 is B8000h + 1000h + 165 * 2 = B914Ah. Only the page is wrapped; row
  // and column must already be in range.
  return kBase + (page % kPages) * kPageBytes + static_cast<uint32_t>(row * kColumns + column) * 2;
}

void TextScreen::setCursor(int page, int row, int column) {
  // The position is stored as given, without a range check. The row goes in the high byte, which
  // is why cursorRowOf reads one byte further than cursorColumnOf.
  memory_.write16(bda::kCursorPositions + (page % kPages) * 2, word(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
}

int TextScreen::cursorRowOf(int page) const { return memory_.read8(bda::kCursorPositions + (page % kPages) * 2 + 1); }
int TextScreen::cursorColumnOf(int page) const { return memory_.read8(bda::kCursorPositions + (page % kPages) * 2); }
int TextScreen::cursorRow() const { return cursorRowOf(activePage()); }
int TextScreen::cursorColumn() const { return cursorColumnOf(activePage()); }

void TextScreen::scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  // Clamping lets callers pass a corner beyond the screen; a window that is empty after it is left
  // untouched.
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  // Zero lines means clear the whole window: with the full height no source row lies inside, so
  // each row is filled with blanks.
  if (lines == 0 || lines > height) lines = height;
  const int page = activePage();
  for (int i = 0; i < height; ++i) {
    // Rows are taken in the direction that reads each source before it is overwritten. Scrolling
    // rows 0 to 24 up by one copies row 1 to 0, then 2 to 1, and blanks row 24, whose source would
    // be 25. Going the other way would repeat one row over the window.
    const int row = up ? top + i : bottom - i;
    const int from = up ? row + lines : row - lines;
    for (int column = left; column <= right; ++column) {
      const bool inside = up ? from <= bottom : from >= top;
      const uint16_t cell = inside ? memory_.read16(cellAddress(page, from, column)) : word(attribute, ' ');
      memory_.write16(cellAddress(page, row, column), cell);
    }
  }
}

void TextScreen::teletype(uint8_t c, int page, bool with_attribute, uint8_t attribute) {
  int row = cursorRowOf(page), column = cursorColumnOf(page);
  // Counted and recorded before the switch, so control characters, the bell included, are in both
  // the count and the transcript.
  ++writes_;
  transcript_ += static_cast<char>(c);
  switch (c) {
    case '\a': return;
    case '\b':
      // Backspace only moves the cursor: it erases nothing and stops at column 0 instead of going
      // up a line.
      if (column > 0) --column;
      break;
    case '\r': column = 0; break;
    case '\n': ++row; break;
    default: {
      const uint32_t cell = cellAddress(page, row, column);
      memory_.write8(cell, c);
      // Without an attribute the cell keeps the colours it had.
      if (with_attribute) memory_.write8(cell + 1, attribute);
      ++column;
    }
  }
  // The wrap happens as soon as the last column is filled. A character at row 24, column 79 gives
  // column 0 of row 25, and the check below scrolls and returns the cursor to row 24.
  if (column >= kColumns) {
    column = 0;
    ++row;
  }
  if (row >= kRows) {
    // The new line takes the attribute of the cell the cursor was on.
    const uint8_t fill = memory_.read8(cellAddress(page, kRows - 1, 0) + 1);
    scroll(true, 1, fill, 0, 0, kRows - 1, kColumns - 1);
    row = kRows - 1;
  }
  setCursor(page, row, column);
}

InterruptServer::Outcome TextScreen::serve(RealModeRegisters& r, uint16_t& flags) {
  (void)flags;
  switch (ah(r)) {
    case 0x00:  // set mode: every text mode is this one
      reset();
      return InterruptServer::Outcome::served;
    case 0x01:
      memory_.write16(bda::kCursorShape, static_cast<uint16_t>(r.ecx));
      return InterruptServer::Outcome::served;
    case 0x02:
      setCursor(bh(r), std::min<int>(dh(r), kRows - 1), std::min<int>(dl(r), kColumns - 1));
      return InterruptServer::Outcome::served;
    case 0x03:
      setDx(r, word(static_cast<uint8_t>(cursorRowOf(bh(r))), static_cast<uint8_t>(cursorColumnOf(bh(r)))));
      setCx(r, memory_.read16(bda::kCursorShape));
      return InterruptServer::Outcome::served;
    case 0x05:
      memory_.write8(bda::kActivePage, al(r) % kPages);
      // The offset of the page within video memory, kept in step with the page number: page 2 is
      // at 2000h.
      memory_.write16(bda::kPageOffset, static_cast<uint16_t>((al(r) % kPages) * kPageBytes));
      return InterruptServer::Outcome::served;
    case 0x06:
    case 0x07:
      // AL is the line count, BH the fill attribute, CH and CL the top left corner, DH and DL the
      // bottom right.
      scroll(ah(r) == 0x06, al(r), bh(r), ch(r), cl(r), dh(r), dl(r));
      return InterruptServer::Outcome::served;
    case 0x08: {
      const int page = bh(r);
      // The cell's layout already matches the result: character in AL, attribute in AH.
      setAx(r, memory_.read16(cellAddress(page, cursorRowOf(page), cursorColumnOf(page))));
      return InterruptServer::Outcome::served;
    }
    case 0x09:
    case 0x0A: {
      // CX copies at the cursor, which stays; they may run on past the line.
      const int page = bh(r);
      uint32_t cell = cellAddress(page, cursorRowOf(page), cursorColumnOf(page));
      // One past the page's last cell. A count too large for the page stops there instead of
      // running into the next one.
      const uint32_t end = cellAddress(page, kRows - 1, kColumns - 1) + 2;
      for (uint32_t i = 0; i < (r.ecx & 0xFFFF) && cell < end; ++i, cell += 2) {
        memory_.write8(cell, al(r));
        // Function 0Ah leaves the attributes as they are.
        if (ah(r) == 0x09) memory_.write8(cell + 1, bl(r));
      }
      writes_ += r.ecx & 0xFFFF;
      return InterruptServer::Outcome::served;
    }
    case 0x0E:
      // The final 0 is unused, as no attribute is written.
      teletype(al(r), activePage(), false, 0);
      return InterruptServer::Outcome::served;
    case 0x0F:
      setAx(r, word(kColumns, memory_.read8(bda::kVideoMode)));
      // Only BH is replaced, so BL and the upper half of EBX survive the call.
      r.ebx = (r.ebx & 0xFFFF00FFu) | static_cast<uint32_t>(activePage() << 8);
      return InterruptServer::Outcome::served;
    case 0x10:  // palette: nothing to show it on
      return InterruptServer::Outcome::served;
    case 0x11:
      if (al(r) == 0x30) {  // font information
        setCx(r, 16);
        // DL gets the number of the last row, 24, not the count of rows.
        r.edx = (r.edx & 0xFFFFFF00u) | (kRows - 1);
        return InterruptServer::Outcome::served;
      }
      return InterruptServer::Outcome::unsupported;
    case 0x12:
      if (bl(r) == 0x10) {  // EGA/VGA information: colour, 256 KB
        setBx(r, 0x0003);
        setCx(r, 0x0009);
        return InterruptServer::Outcome::served;
      }
      return InterruptServer::Outcome::unsupported;
    case 0x13: {
      // The string at ES:BP; AL bit 1: characters and attributes alternate,
      // bit 0: the cursor moves with it.
      const int page = bh(r);
      const int saved_row = cursorRowOf(page), saved_column = cursorColumnOf(page);
      setCursor(page, dh(r), dl(r));
      const bool pairs = (al(r) & 2) != 0;
      // Kept in 16 bits so that a string reaching the end of its segment wraps to the start of the
      // same segment.
      uint16_t offset = static_cast<uint16_t>(r.ebp);
      // CX counts characters, not bytes: with pairs, CX=3 reads six bytes.
      for (uint32_t i = 0; i < (r.ecx & 0xFFFF); ++i) {
        const uint8_t c = memory_.read8(linearAddress(r.es, offset++));
        const uint8_t attribute = pairs ? memory_.read8(linearAddress(r.es, offset++)) : bl(r);
        // Going through teletype makes carriage return, line feed, wrapping and scrolling work
        // within the string.
        teletype(c, page, true, attribute);
      }
      if ((al(r) & 1) == 0) setCursor(page, saved_row, saved_column);
      return InterruptServer::Outcome::served;
    }
    case 0x1A:
      if (al(r) == 0x00) {  // display combination: VGA with a colour monitor
        // AL=1Ah tells the caller that the function is supported; AH keeps its value.
        setAx(r, word(ah(r), 0x1A));
        setBx(r, 0x0008);
        return InterruptServer::Outcome::served;
      }
      return InterruptServer::Outcome::unsupported;
    default:
      return InterruptServer::Outcome::unsupported;
  }
}

ScreenCell TextScreen::cell(int row, int column) const {
  const uint32_t at = cellAddress(activePage(), row, column);
  return ScreenCell{memory_.read8(at), memory_.read8(at + 1)};
}

std::vector<ScreenCell> TextScreen::cells() const {
  std::vector<ScreenCell> out;
  out.reserve(kColumns * kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) out.push_back(cell(row, column));
  }
  return out;
}

bool TextScreen::cursorVisible() const {
  // Bits 5 and 6 of the start line: 01 turns the cursor off.
  const uint8_t start = static_cast<uint8_t>(memory_.read16(bda::kCursorShape) >> 8);
  return (start & 0x60) != 0x20;
}

std::vector<std::string> TextScreen::lines() const {
  std::vector<std::string> out;
  const int page = activePage();
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    for (int column = 0; column < kColumns; ++column) {
      const uint8_t c = memory_.read8(cellAddress(page, row, column));
      // A zero byte is read as a blank, so cells cleared to zero are trimmed like spaces.
      line += c == 0 ? ' ' : static_cast<char>(c);
    }
    // On a blank line the search returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line);
  }
  return out;
}

std::string TextScreen::text() const {
  // Relies on lines having cut trailing blanks, which makes a blank row an empty string. Only rows
  // at the bottom are dropped, so gaps between texts stay, and a blank screen gives an empty
  // result.
  std::vector<std::string> all = lines();
  while (!all.empty() && all.back().empty()) all.pop_back();
  std::string out;
  for (const std::string& line : all) out += line + "\n";
  return out;
}

}  // namespace sim
