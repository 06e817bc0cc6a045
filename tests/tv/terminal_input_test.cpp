#include <gtest/gtest.h>
#include <ncurses.h>

#include <deque>
#include <vector>

#include "tv/commands.h"
#include "tv/keys.h"
#include "tv/terminal_input.h"

namespace {

TerminalKey ch(unsigned c) { return TerminalKey{true, false, c}; }
TerminalKey code(unsigned k) { return TerminalKey{true, true, k}; }
const TerminalKey kNothing{};

// The events for a sequence of reads, evNothing where a read gives none.
std::vector<TEvent> translateAll(std::deque<TerminalKey> reads) {
  std::vector<TEvent> events;
  auto next = [&]() {
    if (reads.empty()) return kNothing;
    TerminalKey k = reads.front();
    reads.pop_front();
    return k;
  };
  auto putBack = [&](const TerminalKey& k) { reads.push_front(k); };
  while (!reads.empty()) {
    const TerminalKey first = next();
    TEvent e;
    if (!translateTerminalKey(first, next, putBack, e)) e = TEvent{};
    events.push_back(e);
  }
  return events;
}

// The event of the first key in the reads, or evNothing.
TEvent translate(std::deque<TerminalKey> reads) { return translateAll(std::move(reads)).front(); }

}  // namespace

TEST(TerminalInput, KeysBecomePcKeyCodes) {
  struct Case {
    const char* what;
    std::deque<TerminalKey> reads;
    uint16_t keyCode;
  };
  const Case cases[] = {
      {"ESC alone", {ch(27)}, kbEsc},
      {"ESC x is Alt-X", {ch(27), ch('x')}, kbAltX},
      {"ESC I is Alt-I", {ch(27), ch('I')}, kbAltI},
      {"ESC space is Alt-Space", {ch(27), ch(' ')}, kbAltSpace},
      {"ESC ESC is Esc", {ch(27), ch(27)}, kbEsc},
      {"ESC then F3 is Alt-F3", {ch(27), code(KEY_F(3))}, kbAltF3},
      {"xterm Alt-F3", {code(KEY_F(51))}, kbAltF3},
      {"F10", {code(KEY_F(10))}, kbF10},
      {"Ctrl-F5", {code(KEY_F(29))}, kbCtrlF5},
      {"Enter as CR", {ch('\r')}, kbEnter},
      {"keypad Enter", {code(KEY_ENTER)}, kbEnter},
      {"Tab", {ch('\t')}, kbTab},
      {"Shift-Tab", {code(KEY_BTAB)}, kbShiftTab},
      {"Backspace as DEL", {ch(127)}, kbBack},
      {"arrow", {code(KEY_DOWN)}, kbDown},
      {"letter", {ch('a')}, 'a'},
      {"space", {ch(' ')}, kbSpace},
      {"Unicode block is CP437 0xDB", {ch(0x2588)}, 0xDB},
  };
  for (const Case& c : cases) {
    const TEvent e = translate(c.reads);
    EXPECT_EQ(e.what, evKeyDown) << c.what;
    EXPECT_EQ(e.keyDown.keyCode, c.keyCode) << c.what << std::hex << " got 0x" << e.keyDown.keyCode;
  }
}

// Keys typed faster than the program reads them arrive in one piece: ESC
// ESC is two presses of Escape, and what follows the second is its own.
TEST(TerminalInput, EscapePressedTwiceQuicklyIsTwoKeys) {
  struct Case {
    const char* what;
    std::deque<TerminalKey> reads;
    std::vector<uint16_t> keyCodes;
  };
  const Case cases[] = {
      {"ESC ESC", {ch(27), ch(27)}, {kbEsc, kbEsc}},
      {"ESC ESC ESC o", {ch(27), ch(27), ch(27), ch('o')}, {kbEsc, kbEsc, kbAltO}},
      {"ESC ESC x", {ch(27), ch(27), ch('x')}, {kbEsc, kbAltX}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> got;
    for (const TEvent& e : translateAll(c.reads)) got.push_back(e.what == evKeyDown ? e.keyDown.keyCode : 0);
    EXPECT_EQ(got, c.keyCodes) << c.what;
  }
}

TEST(TerminalInput, ShiftedArrowsCarryTheShiftState) {
  const TEvent e = translate({code(KEY_SRIGHT)});
  EXPECT_EQ(e.keyDown.keyCode, kbRight);
  EXPECT_EQ(e.keyDown.controlKeyState, kbShift);
}

TEST(TerminalInput, ResizeBecomesTheScreenChangedBroadcast) {
  const TEvent e = translate({code(KEY_RESIZE)});
  EXPECT_EQ(e.what, evBroadcast);
  EXPECT_EQ(e.message.command, cmScreenChanged);
}

TEST(TerminalInput, WhatHasNoKeyGivesNoEvent) {
  EXPECT_EQ(translate({kNothing}).what, evNothing);
  EXPECT_EQ(translate({ch(0x20AC)}).what, evNothing) << "euro sign is not in CP437";
  EXPECT_EQ(translate({ch(27), ch(0xE9)}).what, evNothing);
}

TEST(TerminalColours, AttributesMapToCursesColours) {
  struct Case {
    uint8_t attr;
    bool many;
    TerminalColour expect;
  };
  const Case cases[] = {
      {0x70, true, {COLOR_BLACK, COLOR_WHITE, false}},
      {0x1F, true, {COLOR_WHITE + 8, COLOR_BLUE, false}},
      {0x1F, false, {COLOR_WHITE, COLOR_BLUE, true}},
      {0x4E, false, {COLOR_YELLOW, COLOR_RED, true}},
      {0xC1, true, {COLOR_BLUE, COLOR_RED + 8, false}},
      {0xC1, false, {COLOR_BLUE, COLOR_RED, false}},
      {0x03, true, {COLOR_CYAN, COLOR_BLACK, false}},
  };
  for (const Case& c : cases) {
    const TerminalColour got = terminalColour(c.attr, c.many);
    EXPECT_EQ(got.fg, c.expect.fg) << std::hex << int(c.attr) << " many " << c.many;
    EXPECT_EQ(got.bg, c.expect.bg) << std::hex << int(c.attr) << " many " << c.many;
    EXPECT_EQ(got.bold, c.expect.bold) << std::hex << int(c.attr) << " many " << c.many;
  }
}
