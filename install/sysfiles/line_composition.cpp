#include "install/sysfiles/line_composition.h"

#include <cstdio>

#include "install/data/install_dat.h"
#include "install/state/result_codes.h"
#include "install/state/settings.h"
#include "install/sysfiles/system_file_tables.h"

char DEFAULT_DEVICENAME[9] = "KORVEX";

namespace {

constexpr const char* kDefaultName = "KORVEX";
constexpr int kLastCandidate = 90;

// Entry 0 of INSTALL.DAT is the driver, entry 1 the extension program.
std::string entryName(int index) {
  return index < datLineCount && datLines[index] != nullptr ? datLines[index]->filename : "";
}

bool occursIn(const std::string& list, const std::string& text) { return list.find(text) != std::string::npos; }

std::string verboseSwitch() { return set_verbose == 0 ? " /V" : ""; }

}  // namespace

void resetDefaultDeviceName() { std::snprintf(DEFAULT_DEVICENAME, sizeof DEFAULT_DEVICENAME, "%s", kDefaultName); }

int chooseDefaultDeviceName() {
  // A KORVEX that only CONFIG.SYS names does not count: the extension
  // program of that installation is gone, so the name is free to reuse.
  if (set_deviceName[0] != '\0' || !occursIn(autodrivelabel, kDefaultName)) return kSuccess;
  for (int n = 1; n <= kLastCandidate; ++n) {
    const std::string candidate = kDefaultName + std::to_string(n);
    // A plain substring test: KORVEX1 counts as taken where KORVEX12 is used.
    if (occursIn(autodrivelabel, candidate) || occursIn(configdrivelabel, candidate)) continue;
    std::snprintf(DEFAULT_DEVICENAME, sizeof DEFAULT_DEVICENAME, "%s", candidate.c_str());
    return kSuccess;
  }
  return kNoFreeDefaultName;
}

std::string deviceNameToWrite() { return set_deviceName[0] != '\0' ? set_deviceName : DEFAULT_DEVICENAME; }

std::string composeAutoexecLine(char drive_letter) {
  return std::string(destPath) + "\\" + entryName(1) + " /D:" + deviceNameToWrite() + " /L:" + drive_letter +
         verboseSwitch();
}

std::string composeLastdriveLine(char automatic_letter) {
  std::string line = "LASTDRIVE= \n";
  line[10] = automatic_letter;
  return line;
}

std::string composeDeviceLine() {
  return std::string("DEVICE=") + destPath + "\\" + entryName(0) + " /D:" + deviceNameToWrite() + " /P:" +
         set_baseIOAddr + (set_driveSpeed == 0 ? " /S:1" : " /S:2") + verboseSwitch();
}
