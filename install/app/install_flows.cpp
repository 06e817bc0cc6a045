#include "install/app/install_flows.h"


#include <string>

#include "dos/delay.h"
#include "install/app/messages.h"
#include "install/app/meter.h"
#include "install/data/disk_journal.h"
#include "install/data/drive_queries.h"
#include "install/data/file_transfer.h"
#include "install/data/install_dat.h"
#include "install/detect/detection.h"
#include "install/state/globals.h"
#include "install/state/result_codes.h"
#include "install/state/rounded_fractions.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/text_file_lines.h"
#include "install/sysfiles/system_file_writer.h"

namespace {

constexpr uint16_t kErrorBox = mfError + mfOKButton;
constexpr uint16_t kInformationBox = mfInformation + mfOKButton;
constexpr uint16_t kQuestionBox = mfInformation + mfOKCancel;
constexpr uint16_t kWarningBox = mfWarning + mfYesButton + mfNoButton;

constexpr int kFileMeterHigh = 300;
constexpr uint32_t kBytesPerOverallUnit = 10000;

// "System Check" stays up a moment while the target drive is asked for
// its free space in bytes; refused when the drive did not answer (not ready).
support::Result<uint32_t> checkSystem() {
  auto* d = new TDialog(kSystemCheckRect, "System Check");
  d->insert(new TStaticText(TRect(5, 2, 35, 11), systemCheckText));
  TProgram::deskTop->insert(d);
  dos::delay(1000);
  const support::Result<dfree> space = queryFreeSpace(destPath[0] - 64);
  TObject::destroy(d);
  isProblem_disk = 0;
  if (!space.ok()) return space.failure();
  return uint32_t{space->df_avail} * space->df_sclus * space->df_bsec;
}

void errorBox(int code) { messageBoxRect(kWriteErrorRect, errorBoxText(code).c_str(), kErrorBox); }

bool upgradeSettings(TMyApp& app) {
  // A file that could not be read may well hold a driver line: say so
  // rather than that there is none.
  if (ReadERRORCODE == kSystemFileUnread &&
      (autoexecState == SystemFileState::unreadable || configState == SystemFileState::unreadable)) {
    WriteERRORFILE = configState == SystemFileState::unreadable ? configPath : autoexecPath;
    errorBox(kSystemFileUnreadable);
    return false;
  }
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
    errorBox(upgraded);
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

// Why the copy failed, in one or two lines.
std::string copyFailureCause() {
  const CopyFailure& f = lastCopyFailure;
  const std::string drive = f.path.size() >= 2 && f.path[1] == ':' ? f.path.substr(0, 2) : "C:";
  switch (f.cause) {
    case CopyFailure::Cause::sourceMissing: return "Required files missing on distribution disk:\n" + f.path;
    case CopyFailure::Cause::sourceUnreadable: return f.path + " could not be read.";
    case CopyFailure::Cause::inTheWay: return f.path + " is in the way.";
    case CopyFailure::Cause::diskFull:
      return "Drive " + drive + " is full: " + f.path.substr(f.path.find_last_of('\\') + 1) + "\ndid not fit.";
    case CopyFailure::Cause::diskError: return lastDiskError + "\nwhile copying " + f.path + ".";
    case CopyFailure::Cause::notStamped: return f.path + " could not be\ngiven its date and time.";
    case CopyFailure::Cause::targetNotCreated:
      if (f.error == dos::DosError::driveNotReady) return "Drive " + drive + " is not ready.";
      return f.path + " could not be\ncreated (" + dos::describe(f.error) + ").";
    case CopyFailure::Cause::none: break;
  }
  return "The files could not be copied.";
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
  const int allFilesGauge = static_cast<int>(ceilOfQuotient(totFileSize, kBytesPerOverallUnit));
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
  DiskJournal& journal = installJournal();
  const support::Result<uint32_t> freeBytes = checkSystem();
  if (!freeBytes.ok()) {
    WriteERRORFILE = std::string(1, destPath[0]) + ":";
    errorBox(kDriveNotReady);
    postKey(kbAltI);
    return;
  }
  if (*freeBytes <= tgtMinSize) {
    messageBox(insufficientSpaceText(destPath[0], tgtMinSize).c_str(), kErrorBox);
    postKey(kbAltI);
    return;
  }
  const bool upgrade = kind == InstallKind::upgrade;
  // Upgrade has written CONFIG.SYS line by line already, and leaves
  // AUTOEXEC.BAT as it is; those lines stand when the flow stops here.
  if (!gatherSettings(app, kind) || messageBox(readyToInstallText, kQuestionBox) != cmOK ||
      (!upgrade && !acceptEarlierInstallations())) {
    journal.commit();
    postKey(kbAltI);
    return;
  }
  // Every check before the first change; then the copy, and only once it
  // is whole the system files that load it. A failure anywhere after the
  // checks undoes every change, so that the PC starts as it did.
  WriteERRORCODE = upgrade ? kSuccess : checkSystemFiles();
  if (WriteERRORCODE != kSuccess) {
    errorBox(WriteERRORCODE);
    postKey(kbAltI);
    return;
  }
  BackupsMade backups;
  backups.config_had_backup = filePresence(configBackupPath) == FilePresence::present;
  backups.autoexec_had_backup = filePresence(autoexecBackupPath) == FilePresence::present;
  if (transferFiles() != kSuccess) {
    const bool undone = journal.rollBack();
    messageBoxRect(kFinalBoxRect, failedInstallText(upgrade, copyFailureCause(), undone).c_str(), kErrorBox);
    installFailed = 1;
    postKey(kbAltX);
    return;
  }
  if (!upgrade) {
    WriteERRORCODE = writeCheckedSystemFiles();
    if (WriteERRORCODE != kSuccess) {
      messageBoxRect(kFinalBoxRect, failedInstallText(false, failureCause(WriteERRORCODE), true).c_str(), kErrorBox);
      installFailed = 1;
      postKey(kbAltX);
      return;
    }
  }
  journal.commit();
  backups.config = configBackedUp;
  backups.autoexec = autoexecBackedUp;
  const std::string text = upgrade ? finalUpgradeText(configBackedUp) : finalInstallText(backups);
  messageBoxRect(kFinalBoxRect, text.c_str(), kInformationBox);
  postKey(kbAltX);
}
