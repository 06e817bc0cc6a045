// C:\AUTOEXEC.BAT is read first and searched for lines of the CD-ROM
// extension program, then C:\CONFIG.SYS for lines of the product's driver;
// the result code sums up what was found. Both files are read once, whole,
// and analysed from the tables.
#include "install/sysfiles/system_file_reader.h"

#include "install/data/install_dat.h"
#include "install/state/result_codes.h"
#include "install/sysfiles/line_functions.h"
#include "install/sysfiles/system_file_tables.h"
#include "install/sysfiles/text_file_lines.h"

namespace {

void store(const TextFileLines& file, std::vector<std::string>& lines, int& count, std::vector<int>& bytes) {
  lines = file.lines;
  count = static_cast<int>(lines.size());
  bytes.clear();
  for (const std::string& line : lines) bytes.push_back(static_cast<int>(line.size()));
}

bool endsWithLineFeed(const TextFileLines& file, size_t index) {
  return index + 1 < file.lines.size() || file.last_line_ended;
}

int analyseAutoexec(const TextFileLines& file) {
  int result = kFoundNothing;
  for (size_t i = 0; i < autoLines.size(); ++i) {
    const std::string upper = upperCasedLine(autoLines[i], endsWithLineFeed(file, i));
    if (Check_Presence_of_Substring(upper, Autostring) == kNoMatch) continue;
    result = Check_Previous_Install_Autoexec(result);
    const size_t colon = Scan_buf_and_Define_label_from_F(upper);
    if (colon != kNoMatch && upper.compare(Drops_Colon_from_Label(colon, upper), 1, Blank) != 0)
      autodrivelabel += switchValue(upper, colon);
    autodrivelabel += Blank;
  }
  return result;
}

int analyseConfig(const TextFileLines& file, int result) {
  for (size_t i = 0; i < confLines.size(); ++i) {
    const std::string upper = upperCasedLine(confLines[i], endsWithLineFeed(file, i));
    if (!isProductDriverLine(upper)) continue;
    UpgradeNeeded = 1;
    const size_t colon = Scan_buf_and_Define_label_from_F(upper);
    if (colon == kNoMatch && result != kFoundDriverLines) {
      result = kFoundUnmarkedDriverLine;  // not marked: there is nothing to carry over
      continue;
    }
    ConfigStatusNo[i] = 1;
    if (colon != kNoMatch && upper.compare(Drops_Colon_from_Label(colon, upper), 1, Blank) != 0) {
      configdrivelabel += switchValue(upper, colon);
      const size_t second = secondColonSwitch(upper, colon);
      if (second != kNoMatch && upper.compare(Drops_Colon_from_Label(second, upper), 1, Blank) != 0)
        portaddresslabel += switchValue(upper, second) + Blank;
    }
    configdrivelabel += Blank;
    result = result == kFoundExtensionLines || result == kFoundBoth ? kFoundBoth : kFoundDriverLines;
  }
  return result;
}

}  // namespace

int readSystemFiles() {
  resetSystemFileTables();
  const TextFileLines autoexec = readTextFileLines(autoexecPath);
  autoexecState = autoexec.state;
  autoexecTail = autoexec.tail;
  if (autoexec.state != SystemFileState::readWhole) return kSystemFileUnread;
  store(autoexec, autoLines, auto_lineCount, autobytes);
  // Entry 1 of INSTALL.DAT is the extension program; its name is the key.
  Autostring = datLineCount > 1 && datLines[1] != nullptr ? datLines[1]->filename : "";
  int result = analyseAutoexec(autoexec);

  const TextFileLines config = readTextFileLines(configPath);
  configState = config.state;
  configTail = config.tail;
  if (config.state != SystemFileState::readWhole) return kSystemFileUnread;
  store(config, confLines, conf_lineCount, configbytes);
  ConfigStatusNo.assign(confLines.size(), 0);
  return analyseConfig(config, result);
}

int CheckNeedUpgrade() { return UpgradeNeeded; }

void deleteSystemFiles() {
  // The counts stay as they are; the tables are gone.
  autoLines.clear();
  autoLines.shrink_to_fit();
  confLines.clear();
  confLines.shrink_to_fit();
}
