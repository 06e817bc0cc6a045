// The installer's application on a headless screen, for the shell tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "install/app/app.h"
#include "install/state/globals.h"
#include "install/state/settings.h"
#include "tests/support/screen_picture.h"

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    TScreen::setBackEnd(&screen);
    isOK_readFile = 1;
    isProblem_disk = 0;
  }
  ~ShellTest() override {
    app.reset();
    TScreen::shutDown();
    isProblem_disk = 0;  // a disk error a test raised is not the next test's
  }

  void start() { app = std::make_unique<TMyApp>(); }
  uint16_t runApp() { return app->execute(); }

  std::string shown() const { return "\n" + screen.text(); }
  // The whole screen, to compare with the one a test expects (screen_picture.h).
  std::string picture() const { return test_support::screenPicture(screen.screen()); }
  // Bytes of the screen (CP437) from (x, y), width cells.
  std::string textAt(int x, int y, int width) const {
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>(screen.cell(x + i, y).ch);
    return s;
  }
  bool rowHas(int y, const std::string& text) const { return screen.row(y).find(text) != std::string::npos; }
  // Where a text starts on a row (CP437 bytes), or -1.
  int columnOf(int y, const std::string& text) const {
    const std::string row = textAt(0, y, screen.screen().width());
    const size_t at = row.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
  }

  THeadlessBackEnd screen{80, 25};
  std::unique_ptr<TMyApp> app;
};
