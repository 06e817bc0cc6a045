#include "install/sysfiles/system_file_tables.h"

std::vector<std::string> autoLines;
int auto_lineCount = 0;
std::vector<std::string> confLines;
int conf_lineCount = 0;
std::vector<int> autobytes;
std::vector<int> configbytes;
std::vector<int> ConfigStatusNo;
SystemFileState autoexecState = SystemFileState::notRead;
SystemFileState configState = SystemFileState::notRead;
std::string autoexecTail;
std::string configTail;
bool autoexecBackedUp = false;
bool configBackedUp = false;

std::string autodrivelabel;
std::string configdrivelabel;
std::string portaddresslabel;

int UpgradeNeeded = 0;
const char* Autostring = "";

const char* const remark = "REM";
const char* const REMARK = ";";
const char* const Blank = " ";
const char* const driverKey = "VEL";

const char* const autoexecPath = "C:\\AUTOEXEC.BAT";
const char* const configPath = "C:\\CONFIG.SYS";
const char* const autoexecBackupPath = "C:\\~UTOEXEC.BA~";
const char* const configBackupPath = "C:\\~ONFIG.SY~";
const char* const autoexecHoldingPath = "C:\\AUTOEXEC.$$$";
const char* const configHoldingPath = "C:\\CONFIG.$$$";
const char* const olderConfigBackupHoldingPath = "C:\\~ONFIG.$$$";

void resetSystemFileTables() {
  autoLines.clear();
  confLines.clear();
  auto_lineCount = conf_lineCount = 0;
  autobytes.clear();
  configbytes.clear();
  ConfigStatusNo.clear();
  autoexecState = configState = SystemFileState::notRead;
  autoexecTail.clear();
  configTail.clear();
  autoexecBackedUp = configBackedUp = false;
  autodrivelabel.clear();
  configdrivelabel.clear();
  portaddresslabel.clear();
  UpgradeNeeded = 0;
  Autostring = "";
}
