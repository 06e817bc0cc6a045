#include "install/app/readme_viewer.h"

#include <string.h>

#include "dos/file_stream.h"
#include "install/app/app.h"
#include "install/state/globals.h"

char* lines[maxLines] = {};
int lineCount = 0;
int winNumber = 0;

namespace {

// The line buffer: 132 characters and the terminator. Also how far the
// window scrolls to the right.
constexpr int maxLineLen = 133;

const TRect kReadmeRect(5, 2, 75, 21);
const char* const kReadmeTitle = "Read Me";

}  // namespace

int readFile(const char* fileName) {
  dos::File* fp = dos::fopen(fileName, "rt");
  if (fp == nullptr) {
    isOK_readFile = 0;
    return 0;
  }
  char buffer[maxLineLen];
  while (lineCount < maxLines) {
    int length = 0;
    int c = dos::fgetc(fp);
    if (c == dos::kEof) break;
    while (c != dos::kEof && c != '\n') {
      buffer[length++] = static_cast<char>(c);
      if (length == maxLineLen - 1) break;
      c = dos::fgetc(fp);
    }
    buffer[length] = '\0';
    lines[lineCount] = new char[length + 1];
    memcpy(lines[lineCount], buffer, static_cast<size_t>(length) + 1);
    ++lineCount;
  }
  dos::fclose(fp);
  return 1;
}

void deleteFile() {
  for (int i = 0; i < lineCount; ++i) {
    delete[] lines[i];
    lines[i] = nullptr;
  }
  lineCount = 0;
}

TInterior::TInterior(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TScroller(bounds, aHScrollBar, aVScrollBar) {
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofFramed;
  // The whole table can be scrolled through, however little of it is filled.
  setLimit(maxLineLen, maxLines);
}

void TInterior::draw() {
  const uint8_t color = getColor(0x0301) & 0xFF;
  for (int i = 0; i < size.y; ++i) {
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    const int j = delta.y + i;
    if (j >= 0 && j < maxLines && lines[j] != nullptr) {
      const int length = static_cast<int>(strlen(lines[j]));
      if (length >= delta.x) {
        const int shown = length - delta.x < size.x ? length - delta.x : size.x;
        b.moveBuf(0, lines[j] + delta.x, color, shown);
      }
    }
    writeLine(0, i, size.x, 1, b);
  }
}

TDemoWindow::TDemoWindow(const TRect& bounds, const char* aTitle, short aNumber)
    : TWindow(bounds, aTitle, aNumber) {
  makeInterior();
}

void TDemoWindow::makeInterior() {
  TScrollBar* vScrollBar = standardScrollBar(sbVertical | sbHandleKeyboard);
  TScrollBar* hScrollBar = standardScrollBar(sbHorizontal | sbHandleKeyboard);
  TRect r = getExtent();
  r.grow(-1, -1);
  insert(new TInterior(r, hScrollBar, vScrollBar));
}

void TDemoWindow::handleEvent(TEvent& event) {
  TWindow::handleEvent(event);
  if (event.what != evBroadcast) return;
  if (event.message.command == cmFindReadme) {
    clearEvent(event);
  } else if (event.message.command == cmCloseReadme) {
    // The window is gone after this: nothing of it may be touched.
    close();
  }
}

void TMyApp::myNewWindow() {
  if (message(deskTop, evBroadcast, cmFindReadme, nullptr) != nullptr) return;
  deskTop->insert(new TDemoWindow(kReadmeRect, kReadmeTitle, static_cast<short>(winNumber)));
}
