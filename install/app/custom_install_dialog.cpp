// The Custom Install dialog: the settings Express Install would detect or
// default, entered by the user. It checks nothing; the system-file writer
// refuses what it cannot use, after the last confirmation of the flow.
#include <stdio.h>

#include "install/app/app.h"
#include "install/data/install_dat.h"
#include "install/state/result_codes.h"
#include "install/state/settings.h"

namespace {

constexpr int kInputChars = 127;  // the record's 128-byte texts

void copySetting(char* to, const char* from) {
  snprintf(to, kInputChars + 1, "%s", from);
  alltrim(to);
}

}  // namespace

int TMyApp::dialogCustomInstall() {
  auto* d = new TDialog(TRect(17, 4, 60, 19), "Custom Install");
  // The data controls first, in the order of the record's fields.
  auto* baseIOAddr = new TInputLine(TRect(7, 3, 21, 4), kInputChars);
  auto* driveLetter = new TInputLine(TRect(7, 6, 21, 7), kInputChars);
  auto* deviceName = new TInputLine(TRect(7, 9, 21, 10), kInputChars);
  auto* driveSpeed = new TRadioButtons(TRect(24, 3, 36, 5), new TSItem("Sin~g~le", new TSItem("Dou~b~le", nullptr)));
  auto* verbose = new TRadioButtons(TRect(24, 7, 36, 9), new TSItem("O~n~", new TSItem("O~f~f", nullptr)));
  d->insert(baseIOAddr);
  d->insert(driveLetter);
  d->insert(deviceName);
  d->insert(driveSpeed);
  d->insert(verbose);
  d->insert(new TLabel(TRect(6, 2, 20, 3), "Base I/O ~A~ddr", baseIOAddr));
  d->insert(new TLabel(TRect(6, 5, 20, 6), "Drive ~L~etter", driveLetter));
  d->insert(new TLabel(TRect(6, 8, 20, 9), "D~e~vice Name", deviceName));
  d->insert(new TLabel(TRect(24, 2, 36, 3), "~D~rive Speed", driveSpeed));
  d->insert(new TLabel(TRect(24, 6, 36, 7), "~V~erbose", verbose));
  d->insert(new TButton(TRect(9, 12, 19, 14), "~O~K", cmOK, bfDefault));
  d->insert(new TButton(TRect(24, 12, 34, 14), "~C~ancel", cmCancel, bfNormal));
  baseIOAddr->select();

  d->setData(&settings);
  int result = kFailure;
  if (deskTop->execView(d) == cmOK) {
    d->getData(&settings);
    // The settings get the first word of each text; the record keeps what
    // was typed, so the next dialog shows it again.
    copySetting(set_baseIOAddr, settings.data_baseIOAddr);
    copySetting(set_driveLetter, settings.data_driveLetter);
    copySetting(set_deviceName, settings.data_deviceName);
    set_driveSpeed = settings.data_driveSpeed;
    set_verbose = settings.data_verbose;
    result = kSuccess;
  }
  TObject::destroy(d);
  return result;
}
