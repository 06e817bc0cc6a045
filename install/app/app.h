// The installer's application: its palette, status line and menu bar, the
// command numbers that tie the menus to the install flows, and TMyApp.
#pragma once

#include <stdint.h>

#include "tv/tv.h"

constexpr uint16_t cmInstallExpress = 200, cmInstallCustom = 201, cmInstallViewReadme = 202,
                   cmInstallAbout = 203, cmDialogBaseIOAddr = 204, cmDialogCustomInstall = 205,
                   cmAboutBox = 206, cmIntroBox = 207, cmUpgrade = 208;
// Broadcasts to the README window.
constexpr uint16_t cmFindReadme = 300, cmCloseReadme = 301;

// The application palette: 63 attribute bytes and a terminator.
extern const char cpColour[64];

class TMyApp : public TApplication {
 public:
  TMyApp();
  ~TMyApp() override;

  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;

  static TStatusLine* initStatusLine(TRect r);
  static TMenuBar* initMenuBar(TRect r);

  // Offers every marked driver line of C:\CONFIG.SYS for its replacement,
  // in file order; a Yes writes it at once. 1, or 2 when a write failed
  // (the lines after it are then not offered).
  int dialogUpgrade();
  // The Custom Install dialog: 1 on OK with the installation settings
  // filled from it, 0 on Cancel or Esc.
  int dialogCustomInstall();
  // Opens the README window unless one is open.
  void myNewWindow();
};

// Put a key into the application's pending-event slot: Alt-I opens the
// Install menu again, Alt-X quits through the status line.
void postKey(uint16_t keyCode);
