#include "tv/dialog.h"

#include "tv/keys.h"

TDialog::TDialog(const TRect& bounds, const char* aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
  growMode = 0;
  flags = wfMove | wfClose;
  palette = dpGrayDialog;
}

TPalette& TDialog::getPalette() const {
  static TPalette gray(
      "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
      "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F",
      32);
  return gray;
}

void TDialog::handleEvent(TEvent& event) {
  TWindow::handleEvent(event);
  if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbEsc) {
      TEvent e = TEvent::command(cmCancel);
      putEvent(e);
      clearEvent(event);
    } else if (event.keyDown.keyCode == kbEnter) {
      TEvent e = TEvent::broadcast(cmDefault);
      putEvent(e);
      clearEvent(event);
    }
  } else if (event.what == evCommand) {
    switch (event.message.command) {
      case cmOK:
      case cmCancel:
      case cmYes:
      case cmNo:
        if (state & sfModal) {
          endModal(event.message.command);
          clearEvent(event);
        }
        break;
      default:
        break;
    }
  }
}

bool TDialog::valid(uint16_t command) {
  if (command == cmCancel) return true;
  return TGroup::valid(command);
}
