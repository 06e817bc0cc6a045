// The installer's state globals that its parts pass between each other: the
// distribution location the program was started from, the outcome codes of
// the system-file reader and writer, and the flags raised by the README
// loader and the critical-error handler.
#pragma once

#include <string>

extern char src_drive[3];  // "A:"
extern char src_dir[66];   // "\\" or "\\INSTALL\\": always ends in a backslash
extern const char* fileReadMe;  // "README.TXT"
extern int ReadERRORCODE;
extern int WriteERRORCODE;
extern int UpgradeBefore;
extern int isOK_readFile;
extern int isProblem_disk;
extern int installFailed;  // set when an install flow ends the program on its failure  // set by the critical-error handler, cleared by the copy
// The file the last refused or failed change was about, for the box that
// names it, and the critical-error handler's words for the last disk error
// ("Write protect on drive C:"), for the box that gives the cause.
extern std::string WriteERRORFILE;
extern std::string lastDiskError;
// 1 while a call that fails on a disk error is tried again (the copy's
// reads and writes): only then does the disk-error box promise a retry.
extern int diskErrorRetries;
