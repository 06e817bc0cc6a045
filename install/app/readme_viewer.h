// The README viewer: README.TXT of the distribution disk, loaded once at
// start-up into a table of lines, and shown in a scrollable window that
// every install flow closes again. One README window at a time.
#pragma once

#include "install/data/install_dat.h"  // maxLines
#include "tv/scroller.h"
#include "tv/window.h"

// The loaded lines in file order, at most 132 characters each (a longer
// line of the file is split); entries from lineCount on are null.
extern char* lines[maxLines];
extern int lineCount;
// The README window's number: 0, so its frame shows none.
extern int winNumber;

// Loads the file in text mode. 1 when it could be opened, whatever it
// held; 0 (and isOK_readFile cleared) when not.
int readFile(const char* fileName);
// Frees the loaded lines.
void deleteFile();

class TInterior : public TScroller {
 public:
  TInterior(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  void draw() override;
};

class TDemoWindow : public TWindow {
 public:
  TDemoWindow(const TRect& bounds, const char* aTitle, short aNumber);
  // Answers cmFindReadme, and closes on cmCloseReadme.
  void handleEvent(TEvent& event) override;

 private:
  void makeInterior();
};
