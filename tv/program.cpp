#include "tv/program.h"

#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/keys.h"
#include "tv/menu_view.h"
#include "tv/screen.h"
#include "tv/status_line.h"

TProgram* TProgram::application = nullptr;
TStatusLine* TProgram::statusLine = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
TEvent TProgram::pending;

namespace {

// Tests set their back end first; a program started without one runs on
// the terminal it was started from.
TRect screenRect() {
  if (!TScreen::hasBackEnd()) TScreen::adoptBackEnd(makeTerminalBackEnd());
  const TPoint s = TScreen::backEnd().screenSize();
  return TRect(0, 0, s.x, s.y);
}

// The framework's own colours: index 1 desktop, 2-7 menus and status line,
// 8-15 blue, 16-23 cyan, 24-31 grey windows, 32-63 dialogs.
const char cpAppColor[] =
    "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F\x37"
    "\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E\x70"
    "\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30\x3F"
    "\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x70";

}  // namespace

TProgInit::TProgInit()
    : createStatusLine(&TProgram::initStatusLine),
      createMenuBar(&TProgram::initMenuBar),
      createDeskTop(&TProgram::initDeskTop) {}

TProgInit::TProgInit(StatusLineFactory cStatusLine, MenuBarFactory cMenuBar,
                     DeskTopFactory cDeskTop)
    : createStatusLine(cStatusLine), createMenuBar(cMenuBar), createDeskTop(cDeskTop) {}

TProgram::TProgram() : TGroup(screenRect()) {
  application = this;
  TScreen::buffer().resize(size.x, size.y);
  TScreen::lockUpdates();
  TScreen::setRoot(this);
  state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  options = 0;
  pending = TEvent{};
  // Window commands start off; a selected window turns them on.
  for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) disableCommand(c);
  if (createDeskTop != nullptr && (deskTop = createDeskTop(getExtent())) != nullptr) insert(deskTop);
  if (createStatusLine != nullptr && (statusLine = createStatusLine(getExtent())) != nullptr)
    insert(statusLine);
  if (createMenuBar != nullptr && (menuBar = createMenuBar(getExtent())) != nullptr)
    insert(menuBar);
  // A derived application's palette is not in force until its constructor
  // has run, so the first paint waits for the first event.
  TScreen::unlockUpdates(false);
}

TProgram::~TProgram() {
  // The terminal is given back here, so that text output works again.
  TScreen::endProgram();
  application = nullptr;
  statusLine = nullptr;
  menuBar = nullptr;
  deskTop = nullptr;
  pending = TEvent{};
}

void TProgram::shutDown() {
  TGroup::shutDown();
}

TStatusLine* TProgram::initStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                *new TStatusItem(nullptr, kbF10, cmMenu) +
                                *new TStatusItem(nullptr, kbAltF3, cmClose) +
                                *new TStatusItem(nullptr, kbF5, cmZoom) +
                                *new TStatusItem(nullptr, kbCtrlF5, cmResize));
}

TMenuBar* TProgram::initMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(r, static_cast<TMenu*>(nullptr));
}

TDeskTop* TProgram::initDeskTop(TRect r) {
  r.a.y++;
  r.b.y--;
  return new TDeskTop(r);
}

void TProgram::getEvent(TEvent& event) {
  if (pending.what != evNothing) {
    event = pending;
    pending = TEvent{};
  } else {
    TScreen::update();
    if (!TScreen::backEnd().pollEvent(event, 50)) {
      event = TEvent{};
      idle();
    }
  }
  if (event.what == evBroadcast && event.message.command == cmScreenChanged)
    setScreenSize(TScreen::backEnd().screenSize());
  // The status line turns its keys into commands before anyone sees them.
  if (statusLine != nullptr && event.what == evKeyDown) statusLine->handleEvent(event);
}

void TProgram::putEvent(TEvent& event) { pending = event; }

void TProgram::handleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    const char c = getAltChar(event.keyDown.keyCode);
    if (c >= '1' && c <= '9') {
      intptr_t number = c - '0';
      if (message(deskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(number)) !=
          nullptr)
        clearEvent(event);
    }
  }
  TGroup::handleEvent(event);
  if (event.what == evCommand && event.message.command == cmQuit) {
    endModal(cmQuit);
    clearEvent(event);
  }
}

TPalette& TProgram::getPalette() const {
  static TPalette palette(cpAppColor, sizeof(cpAppColor) - 1);
  return palette;
}

void TProgram::idle() {}

void TProgram::run() { execute(); }

TWindow* TProgram::insertWindow(TWindow* window) {
  if (window == nullptr || deskTop == nullptr) return nullptr;
  deskTop->insert(window);
  return window;
}

uint16_t TProgram::executeDialog(TDialog* dialog, void* data) {
  if (dialog == nullptr || deskTop == nullptr) return cmCancel;
  if (data != nullptr) dialog->setData(data);
  const uint16_t c = deskTop->execView(dialog);
  if (c != cmCancel && data != nullptr) dialog->getData(data);
  TObject::destroy(dialog);
  return c;
}

void TProgram::setScreenSize(TPoint newSize) {
  TScreen::buffer().resize(newSize.x, newSize.y);
  TScreen::lockUpdates();
  TGroup::changeBounds(TRect(0, 0, newSize.x, newSize.y));
  TScreen::unlockUpdates();
}

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::suspend() { TScreen::backEnd().suspend(); }

void TApplication::resume() { TScreen::requestUpdate(); }
