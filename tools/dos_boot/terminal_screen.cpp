#include "tools/dos_boot/terminal_screen.h"

#include <string>

#include "support/cp437.h"

namespace dosboot {

namespace {
// CGA's colour order (black, blue, green, cyan, red, magenta, brown, grey)
// in ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

std::string screenText(const sim::TextScreen& screen) {
  std::vector<std::string> lines = screen.lines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += cp437ToUtf8(line) + "\n";
  return out;
}

std::string ScreenOnTerminal::colours(uint8_t attribute) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  return "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + kAnsiOfCga[fg & 7]) + ";" + std::to_string(40 + kAnsiOfCga[bg]) + "m";
}

void ScreenOnTerminal::update(bool now) {
  const auto time = std::chrono::steady_clock::now();
  if (!now && time - looked_at_ < kRedrawGap) return;
  looked_at_ = time;
  // Read from the screen's memory, so what a program wrote there itself shows too.
  std::vector<sim::ScreenCell> cells = screen_.cells();
  const int row = screen_.cursorRow(), column = screen_.cursorColumn();
  const bool visible = screen_.cursorVisible();
  if (cells == cells_ && row == row_ && column == column_ && visible == visible_) return;
  // Row by row from the top, each placed by itself: no newline that could
  // scroll a terminal of exactly the screen's height.
  std::string text = "\x1b[?25l";
  int attribute = -1;
  for (int r = 0; r < sim::TextScreen::kRows; ++r) {
    text += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < sim::TextScreen::kColumns; ++c) {
      const sim::ScreenCell& cell = cells[static_cast<size_t>(r * sim::TextScreen::kColumns + c)];
      if (cell.attr != attribute) {
        attribute = cell.attr;
        text += colours(cell.attr);
      }
      appendUtf8(text, cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch));
    }
  }
  text += "\x1b[0m\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  if (visible) text += "\x1b[?25h";
  out_ << text << std::flush;
  cells_ = std::move(cells);
  row_ = row;
  column_ = column;
  visible_ = visible;
}

}  // namespace dosboot
