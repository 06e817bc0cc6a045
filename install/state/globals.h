// The installer's state globals that its parts pass between each other: the
// distribution location the program was started from, the outcome codes of
// the system-file reader and writer, and the flags raised by the README
// loader and the critical-error handler.
#pragma once

extern char src_drive[3];  // "A:"
extern char src_dir[66];   // "\\" or "\\INSTALL\\": always ends in a backslash
extern const char* fileReadMe;  // "README.TXT"
extern int ReadERRORCODE;
extern int WriteERRORCODE;
extern int UpgradeBefore;
extern int isOK_readFile;
extern int isProblem_disk;  // set by the critical-error handler, cleared by the copy
