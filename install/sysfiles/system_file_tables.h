// What the reading of C:\AUTOEXEC.BAT and C:\CONFIG.SYS leaves for the rest
// of the installer: both files line by line, each line's length, the driver
// lines an upgrade still has to offer, and the device names and ports that
// earlier installations use.
//
// The tables hold every line a file has, however many and however long:
// they are what the writer and the upgrade write back, so a line missing
// here would be a line lost from the user's file.
#pragma once

#include <string>
#include <vector>

// How far a system file could be read at start-up. Only a file read whole
// is ever rewritten from its table; a missing one may be created anew.
enum class SystemFileState { notRead, missing, readWhole, unreadable };

extern std::vector<std::string> autoLines;  // C:\AUTOEXEC.BAT, without line ends
extern int auto_lineCount;
extern std::vector<std::string> confLines;  // C:\CONFIG.SYS, without line ends
extern int conf_lineCount;
extern std::vector<int> autobytes;       // characters before each line's line end
extern std::vector<int> configbytes;     // the same; the upgrade updates a line it rewrites
extern std::vector<int> ConfigStatusNo;  // 1: a driver line the upgrade has still to offer
extern SystemFileState autoexecState;
extern SystemFileState configState;
// A file's bytes from its first Ctrl-Z on, when anything follows that mark
// (DOS reads no further, the bytes are kept behind the new lines); else empty.
extern std::string autoexecTail;
extern std::string configTail;
// Whether this run's change made each file's backup (for the final box).
extern bool autoexecBackedUp;
extern bool configBackedUp;

// Each name or port followed by one blank: "KORVEX1 KORVEX2 ".
extern std::string autodrivelabel;    // device names of extension-program lines
extern std::string configdrivelabel;  // device names of driver lines
extern std::string portaddresslabel;  // ports of driver lines

extern int UpgradeNeeded;        // 1 once any driver line of the product was seen
extern const char* Autostring;   // the extension program's file name, the AUTOEXEC.BAT key

extern const char* const remark;     // "REM"
extern const char* const REMARK;     // ";"
extern const char* const Blank;      // " "
extern const char* const driverKey;  // "VEL", the start of the driver's file name

extern const char* const autoexecPath;       // C:\AUTOEXEC.BAT
extern const char* const configPath;         // C:\CONFIG.SYS
extern const char* const autoexecBackupPath;  // C:\~UTOEXEC.BA~
extern const char* const configBackupPath;    // C:\~ONFIG.SY~
// Where a file waits while its replacement is written, when its backup
// name is taken or no backup is to be made.
extern const char* const autoexecHoldingPath;  // C:\AUTOEXEC.$$$
extern const char* const configHoldingPath;    // C:\CONFIG.$$$
// Where an older backup waits while the upgrade's backup takes its name.
extern const char* const olderConfigBackupHoldingPath;  // C:\~ONFIG.$$$

// Empties the tables and lists and forgets what was read (a new PC, a test).
void resetSystemFileTables();
