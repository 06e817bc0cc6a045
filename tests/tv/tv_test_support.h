// Shared setup for framework tests: a headless 80x25 screen, a small
// application with a menu bar and a status line, and helpers that print the
// screen when an expectation fails.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_picture.h"
#include "tv/tv.h"

constexpr uint16_t cmTestAbout = 300, cmTestOpen = 301, cmTestSave = 302, cmTestOptions = 303;

class TTestApp : public TApplication {
 public:
  TTestApp() : TProgInit(&TTestApp::initStatusLine, &TTestApp::initMenuBar, &TProgram::initDeskTop) {}

  static TStatusLine* initStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                  *new TStatusItem("~F10~ Menu", kbF10, cmMenu) +
                                  *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                  *new TStatusItem("~Alt-F3~ Close", kbAltF3, cmClose));
  }

  static TMenuBar* initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    return new TMenuBar(r, *new TSubMenu("~\xF0~", kbAltSpace) +
                               *new TMenuItem("~A~bout...", cmTestAbout, kbNoKey) +
                               *new TSubMenu("~F~ile", kbAltF) +
                               *new TMenuItem("~O~pen", cmTestOpen, kbNoKey) +
                               *new TMenuItem("~S~ave", cmTestSave, kbNoKey) + newLine() +
                               *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
                               *new TSubMenu("~O~ptions", kbAltO) +
                               *new TMenuItem("~C~olours", cmTestOptions, kbNoKey));
  }

  void handleEvent(TEvent& event) override {
    TApplication::handleEvent(event);
    if (event.what == evCommand && event.message.command >= cmTestAbout) {
      lastCommand = event.message.command;
      clearEvent(event);
    }
  }

  uint16_t lastCommand = 0;
};

class HeadlessTest : public ::testing::Test {
 protected:
  THeadlessBackEnd screen{80, 25};

  // Set before any application member of a derived fixture is built.
  HeadlessTest() { TScreen::setBackEnd(&screen); }
  ~HeadlessTest() override { TScreen::shutDown(); }

  // The screen, for failure messages.
  std::string shown() const { return "\n" + screen.text(); }
  // The whole screen, to compare with the one a test expects (screen_picture.h).
  std::string picture() const { return test_support::screenPicture(screen.screen()); }
  // Text of a row between columns [from, to).
  std::string textAt(int x, int y, int width) const {
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>(screen.cell(x + i, y).ch);
    return s;
  }
};
