#include "install/app/app.h"

#include <string>

#include "install/app/install_flows.h"
#include "install/app/intro_box.h"
#include "install/state/globals.h"
#include "install/state/settings.h"

const char cpColour[64] =
    "\x70\x70\x77\x74\x0B\x07\x0D\x03"
    "\x03\x03\x03\x03\x0F\x0F\x0F\x16"
    "\x18\x10\x19\x1A\x1F\x12\x13\x04"
    "\x05\x06\x07\x08\x09\x0A\x01\x7F"
    "\x7F\x71\x05\x06\x71\x70\x70\x74"
    "\x17\x1F\x1F\x18\x1B\x78\x70\x7F"
    "\x74\x0F\x4F\x02\x03\x04\x05\x06"
    "\x07\x08\x09\x0A\x01\x02\x03";

namespace {

void viewReadme(TMyApp& app) {
  if (isOK_readFile != 0) {
    app.myNewWindow();
    return;
  }
  const std::string text = std::string("Unable to open file '") + fileReadMe + "'";
  messageBox(text.c_str(), mfError + mfOKButton);
  postKey(kbAltI);
}

}  // namespace

void postKey(uint16_t keyCode) {
  if (TProgram::application == nullptr) return;
  TEvent e = TEvent::key(keyCode);
  TProgram::application->putEvent(e);
}

TMyApp::TMyApp() : TProgInit(&TMyApp::initStatusLine, &TMyApp::initMenuBar, &TProgram::initDeskTop) {
  setSettingsDefaults();
  TEvent e = TEvent::command(cmIntroBox);
  putEvent(e);
}

TMyApp::~TMyApp() = default;

TPalette& TMyApp::getPalette() const {
  static TPalette palette(cpColour, sizeof(cpColour) - 1);
  return palette;
}

TStatusLine* TMyApp::initStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) +
                                *new TStatusItem("~F10~ Menu", kbF10, cmMenu) +
                                *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                *new TStatusItem("~Alt-F3~ Close", kbAltF3, cmClose));
}

TMenuBar* TMyApp::initMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(
      r, *new TSubMenu("~\xF0~", kbAltSpace) +
             *new TMenuItem("~A~bout...", cmInstallAbout, kbNoKey, hcNoContext) +
         *new TSubMenu("~I~nstall", kbAltI) +
             *new TMenuItem("~E~xpress Install ", cmInstallExpress, kbNoKey, hcNoContext) +
             *new TMenuItem("~C~ustom Install  ", cmInstallCustom, kbNoKey, hcNoContext) +
             newLine() +
             *new TMenuItem("~U~pgrade         ", cmUpgrade, kbNoKey, hcNoContext) +
             newLine() +
             *new TMenuItem("E~x~it            ", cmQuit, kbAltX, hcNoContext, "Alt-X") +
         *new TSubMenu("~O~ptions", kbAltO) +
             *new TMenuItem("View ~R~eadme File ", cmInstallViewReadme, kbNoKey, hcNoContext));
}

void TMyApp::handleEvent(TEvent& event) {
  TProgram::handleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmIntroBox:
      showIntroBox();
      break;
    case cmInstallAbout:
      showAboutBox();
      break;
    case cmInstallViewReadme:
      viewReadme(*this);
      break;
    case cmInstallExpress:
      runInstallFlow(*this, InstallKind::express);
      break;
    case cmInstallCustom:
      runInstallFlow(*this, InstallKind::custom);
      break;
    case cmUpgrade:
      runInstallFlow(*this, InstallKind::upgrade);
      break;
    default:
      return;
  }
  clearEvent(event);
}
