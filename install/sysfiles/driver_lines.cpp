// The upgrade of earlier driver lines, one marked line at a time: the line
// as it stands, its replacement with the current driver's file name, and the
// rewrite of C:\CONFIG.SYS with the replacement, behind a one-time backup.
#include "install/sysfiles/driver_lines.h"

#include <algorithm>

#include "install/data/install_dat.h"
#include "install/state/result_codes.h"
#include "install/data/disk_journal.h"
#include "install/state/globals.h"
#include "install/sysfiles/line_functions.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/system_file_update.h"
#include "install/sysfiles/upgrade_state.h"

int Conf_lineMonitor = 0;
int FirstTimeUpgrade = 1;

namespace {

std::vector<std::string> linesBeforeUpgrade;  // confLines before the first line written

// Lines are taken from the table read at start-up, which is what the disk
// holds: the upgrade rewrites the file only from the table.
size_t lineCount() { return std::min(static_cast<size_t>(conf_lineCount), confLines.size()); }

size_t firstMarkedLine() {
  for (size_t i = 0; i < lineCount() && i < ConfigStatusNo.size(); ++i)
    if (ConfigStatusNo[i] == 1) return i;
  return kNoMatch;
}

// Drops the switches from an old interface switch "/I" up to "/V", filling
// their place with blanks so that the line keeps its length; "/V" and what
// follows it stay.
void dropInterfaceSwitch(const std::string& old_line, std::string& new_line) {
  const size_t at = old_line.find("/I");
  if (at == kNoMatch) return;
  const std::string from_i = old_line.substr(at);  // line feed included
  const size_t cut = new_line.find(from_i);
  if (cut == kNoMatch) return;  // the "/I" was part of the old file name
  new_line.erase(cut);
  const size_t v = from_i.find("/V");
  if (v != kNoMatch) {
    std::string kept = from_i.substr(v);
    kept.back() = ' ';
    new_line += kept;
    new_line.append(from_i.size() - kept.size() - 1, ' ');
  } else {
    new_line.append(from_i.size() - 1, ' ');
  }
  new_line += '\n';
}

}  // namespace

void resetUpgradeState() {
  Conf_lineMonitor = 0;
  FirstTimeUpgrade = 1;
  linesBeforeUpgrade.clear();
  installJournal().forget();
}

int GetLineCount() { return conf_lineCount; }

std::string OldConfigSysLine() {
  Conf_lineMonitor = 0;
  const size_t found = firstMarkedLine();
  if (found == kNoMatch) {
    Conf_lineMonitor = static_cast<int>(lineCount());
    return {};
  }
  Conf_lineMonitor = static_cast<int>(found);
  return upperCasedLine(confLines[found], true);
}

std::string NewConfigSysLine() {
  ++Conf_lineMonitor;
  const size_t i = firstMarkedLine();
  if (i == kNoMatch) return {};
  const std::string old_line = upperCasedLine(confLines[i], true);
  // The old directory, the current driver's name, the old switches.
  const size_t vel = old_line.find(driverKey);
  if (vel == kNoMatch) return {};
  const size_t blank = old_line.find(' ', vel);
  const std::string driver = datLineCount > 0 && datLines[0] != nullptr ? datLines[0]->filename : "";
  std::string new_line = old_line.substr(0, vel) + driver + (blank == kNoMatch ? "\n" : old_line.substr(blank));
  dropInterfaceSwitch(old_line, new_line);
  configbytes[i] = static_cast<int>(new_line.size() - 1);
  ConfigStatusNo[i] = 0;  // offered, whatever the user answers
  return new_line;
}

int WriteConfigSysLine(const std::string& newConFigSysLine) {
  const int index = Conf_lineMonitor - 1;
  // Only a file read whole is written back, and only over a line found.
  if (configState != SystemFileState::readWhole || index < 0 || static_cast<size_t>(index) >= lineCount()) {
    WriteERRORFILE = configPath;
    return configState == SystemFileState::unreadable ? kSystemFileUnreadable : kSystemFileNotWritten;
  }
  std::string replacement = newConFigSysLine;
  if (!replacement.empty() && replacement.back() == '\n') replacement.pop_back();

  std::string text;
  for (size_t i = 0; i < lineCount(); ++i) text += (static_cast<int>(i) == index ? replacement : confLines[i]) + "\n";
  // The first write makes the backup: the file as it stood before any line
  // was written, in place of an older one. Every write goes through the
  // install journal, so a failure puts CONFIG.SYS back as it was before the
  // first line, and so does a copy that fails later.
  int code;
  if (FirstTimeUpgrade == 1) {
    linesBeforeUpgrade = confLines;
    const ReplaceResult r = replaceSystemFile(
        SystemFileNames{configPath, configBackupPath, configHoldingPath, olderConfigBackupHoldingPath},
        OlderBackup::giveWay, text, configTail);
    code = r.code;
    if (code == kSuccess) {
      FirstTimeUpgrade = 0;
      configBackedUp = r.backed_up;
    }
  } else {
    code = rewriteSystemFile(configPath, text, configTail);
  }
  if (code != kSuccess) {
    (void)installJournal().rollBack();
    if (FirstTimeUpgrade == 0) confLines = linesBeforeUpgrade;
    FirstTimeUpgrade = 1;
    configBackedUp = false;
    return code;
  }
  confLines[index] = replacement;
  return kSuccess;
}
