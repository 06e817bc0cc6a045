// Express and Custom Install's change to the system. Every check comes
// before the first change to the disk, so a refused setting leaves both
// files as they were; then both files are moved to their backups and
// written anew, every line they held followed by the installer's lines.
// A write that fails undoes the whole install's journal, not only the
// files: the copied files go too, and the PC starts as it did.
#include "install/sysfiles/system_file_writer.h"

#include <string>
#include <vector>

#include "install/data/drive_queries.h"
#include "install/detect/validation.h"
#include "install/state/result_codes.h"
#include "install/state/settings.h"
#include "install/data/disk_journal.h"
#include "install/sysfiles/line_composition.h"
#include "install/state/globals.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/system_file_update.h"
#include "install/sysfiles/text_file_lines.h"
#include "install/sysfiles/upgrade_state.h"

namespace {

bool occursIn(const std::string& list, const std::string& text) { return list.find(text) != std::string::npos; }

// A file is rewritten only from a table that holds all of it; one that was
// missing at start-up may be created, as long as it is still missing.
int mayRewrite(SystemFileState state, const char* path) {
  if (state == SystemFileState::readWhole) return kSuccess;
  WriteERRORFILE = path;
  if (state == SystemFileState::unreadable) return kSystemFileUnreadable;
  if (filePresence(path) == FilePresence::absent) return kSuccess;
  // Missing at start-up, there now, or never looked at: its lines are unknown.
  return kSystemFileNotWritten;
}

std::string linesWithEnds(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

PlannedSystemFiles planned;

}  // namespace

int checkSystemFiles() {
  char dosLastdrive = 0, valLastdrive = 0;
  const std::string availLastDrive = _dos_availLastDrive(&dosLastdrive, &valLastdrive);

  if (const int code = checkPortAddr(set_baseIOAddr); code != kSuccess) return code;
  const char automatic_letter = static_cast<char>(valLastdrive + 1);
  if (chooseDefaultDeviceName() != kSuccess) return kNoFreeDefaultName;
  if (set_deviceName[0] != '\0') {
    // The lists end each name with a blank, so this also refuses a name
    // that is the tail end of one in use.
    const std::string name = std::string(set_deviceName) + Blank;
    if (occursIn(autodrivelabel, name)) return kNameInAutoexec;
    if (occursIn(configdrivelabel, name)) return kNameInConfig;
  }
  if (occursIn(portaddresslabel, set_baseIOAddr)) return kPortInConfig;
  if (const int code = checkDrive(availLastDrive.c_str(), valLastdrive); code != kSuccess) return code;
  // With Z in use there is no letter after the last drive to give the drive.
  if (automatic_letter > 'Z') return kAllDrivesInUse;

  const char drive_letter = set_driveLetter[0] != '\0' ? set_driveLetter[0] : automatic_letter;
  const std::string autoexec_line = composeAutoexecLine(drive_letter);
  const std::string device_line = composeDeviceLine();
  if (autoexec_line.size() > maxComposedLineChars || device_line.size() > maxComposedLineChars)
    return kLineTooLong;
  if (const int code = mayRewrite(autoexecState, autoexecPath); code != kSuccess) return code;
  if (const int code = mayRewrite(configState, configPath); code != kSuccess) return code;

  planned.autoexec_text = linesWithEnds(autoLines) + autoexec_line;
  planned.config_text =
      linesWithEnds(confLines) + (availLastDrive.empty() ? composeLastdriveLine(automatic_letter) : "") + device_line;
  return kSuccess;
}

int writeCheckedSystemFiles() {
  DiskJournal& journal = installJournal();
  const ReplaceResult config =
      replaceSystemFile(SystemFileNames{configPath, configBackupPath, configHoldingPath, nullptr}, OlderBackup::keep,
                        planned.config_text, configTail);
  ReplaceResult autoexec{kSuccess, false};
  if (config.code == kSuccess)
    autoexec = replaceSystemFile(SystemFileNames{autoexecPath, autoexecBackupPath, autoexecHoldingPath, nullptr},
                                 OlderBackup::keep, planned.autoexec_text, autoexecTail);
  if (config.code != kSuccess || autoexec.code != kSuccess) {
    (void)journal.rollBack();
    return config.code != kSuccess ? config.code : autoexec.code;
  }
  journal.commit();
  configBackedUp = config.backed_up;
  autoexecBackedUp = autoexec.backed_up;
  return kSuccess;
}

int writeSystemFiles() {
  const int code = checkSystemFiles();
  return code != kSuccess ? code : writeCheckedSystemFiles();
}
