#include "install/app/install_flows.h"

#include <math.h>

#include <string>

#include "dos/delay.h"
#include "install/app/messages.h"
#include "install/app/meter.h"
#include "install/data/drive_queries.h"
#include "install/data/file_transfer.h"
#include "install/data/install_dat.h"
#include "install/detect/detection.h"
#include "install/state/globals.h"
#include "install/state/result_codes.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_writer.h"

namespace {

constexpr uint16_t kErrorBox = mfError + mfOKButton;
constexpr uint16_t kInformationBox = mfInformation + mfOKButton;
constexpr uint16_t kQuestionBox = mfInformation + mfOKCancel;
constexpr uint16_t kWarningBox = mfWarning + mfYesButton + mfNoButton;

constexpr int kFileMeterHigh = 300;
constexpr double kBytesPerOverallUnit = 10000.0;

// "System Check" stays up a moment while the target drive is asked for
// its free space.
uint32_t checkSystem() {
  auto* d = new TDialog(kSystemCheckRect, "System Check");
  d->insert(new TStaticText(TRect(5, 2, 35, 11), systemCheckText));
  TProgram::deskTop->insert(d);
  dos::delay(1000);
  uint32_t freeBytes = 0;
  _dos_freeDiskSpace(destPath[0] - 64, &freeBytes);
  TObject::destroy(d);
  return freeBytes;
}

bool upgradeSettings(TMyApp& app) {
  if (CheckNeedUpgrade() != kSuccess) {
    messageBoxRect(kNothingToUpgradeRect, nothingToUpgradeText, kInformationBox);
    return false;
  }
  // CONFIG.SYS's lines have already been offered in this run.
  if (UpgradeBefore != 0) return true;
  if (messageBox(readyToUpgradeText, kQuestionBox) != cmOK) return false;
  const int upgraded = app.dialogUpgrade();
  UpgradeBefore = 1;
  if (upgraded != kSuccess) {
    messageBoxRect(kWriteErrorRect, messageForErrorCode(upgraded), kErrorBox);
    return false;
  }
  messageBoxRect(kUpgradeCompletedRect, upgradeCompletedText, kInformationBox);
  return true;
}

bool gatherSettings(TMyApp& app, InstallKind kind) {
  switch (kind) {
    case InstallKind::express:
      if (expressSetup() == kSuccess) return true;
      messageBoxRect(kNoDriveFoundRect, noDriveFoundText, kErrorBox);
      return false;
    case InstallKind::custom:
      return app.dialogCustomInstall() == kSuccess;
    case InstallKind::upgrade:
      return upgradeSettings(app);
  }
  return false;
}

// Earlier lines of the extension program and of the driver stay in the
// files; the user decides whether to install beside them.
bool acceptEarlierInstallations() {
  if ((ReadERRORCODE == kFoundExtensionLines || ReadERRORCODE == kFoundBoth) &&
      messageBoxRect(kEarlierInstallationRect, earlierExtensionProgramText, kWarningBox) != cmYes)
    return false;
  if ((ReadERRORCODE == kFoundDriverLines || ReadERRORCODE == kFoundBoth) &&
      messageBoxRect(kEarlierInstallationRect, earlierDriverText, kWarningBox) != cmYes)
    return false;
  return true;
}

bool askToCopyAgain(const char* filename, int failedAttempts) {
  return messageBox(copyAgainText(filename, failedAttempts).c_str(), mfError + mfYesButton + mfNoButton) == cmYes;
}

// "System Running" with the meter of the file being copied above the meter
// of all files; 1 when every file was copied.
int transferFiles() {
  auto* d = new TDialog(kSystemRunningRect, "System Running");
  TProgram::deskTop->insert(d);
  TRect r = d->getExtent();
  r.a.x += 1;
  r.a.y += 1;
  r.b.x -= 2;
  r.b.y -= 8;
  r.move(0, 1);
  auto* PM = new TMeter(r, "Transferring...", 0, kFileMeterHigh);
  PM->setColor(0x70, 0x71);
  d->insert(PM);
  r.move(0, 4);
  const int allFilesGauge = static_cast<int>(ceil(totFileSize / kBytesPerOverallUnit));
  auto* allPM = new TMeter(r, "All files...", 0, allFilesGauge);
  d->insert(allPM);
  copyRetryQuestion = askToCopyAgain;
  const int copied = copyFiles(PM, allPM, allFilesGauge);
  copyRetryQuestion = nullptr;
  TObject::destroy(d);
  return copied;
}

}  // namespace

void runInstallFlow(TMyApp& app, InstallKind kind) {
  message(TProgram::deskTop, evBroadcast, cmCloseReadme, nullptr);
  const uint32_t freeBytes = checkSystem();
  if (freeBytes <= tgtMinSize) {
    messageBox(insufficientSpaceText(destPath[0], tgtMinSize).c_str(), kErrorBox);
    postKey(kbAltI);
    return;
  }
  if (!gatherSettings(app, kind) || messageBox(readyToInstallText, kQuestionBox) != cmOK ||
      (kind != InstallKind::upgrade && !acceptEarlierInstallations())) {
    postKey(kbAltI);
    return;
  }
  // Upgrade has written CONFIG.SYS line by line already, and leaves
  // AUTOEXEC.BAT as it is.
  const bool upgrade = kind == InstallKind::upgrade;
  WriteERRORCODE = upgrade ? kSuccess : writeSystemFiles();
  if (WriteERRORCODE != kSuccess) {
    messageBoxRect(kWriteErrorRect, messageForErrorCode(WriteERRORCODE), kErrorBox);
    postKey(kbAltI);
    return;
  }
  if (transferFiles() == kSuccess)
    messageBoxRect(kFinalBoxRect, upgrade ? upgradeCompleteText : installCompleteText, kInformationBox);
  else
    messageBoxRect(kFinalBoxRect, upgrade ? upgradeCopyFailedText : installCopyFailedText, kErrorBox);
  postKey(kbAltX);
}
