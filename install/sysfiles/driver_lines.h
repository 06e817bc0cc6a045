// The upgrade of earlier driver lines in C:\CONFIG.SYS, one marked line at
// a time: the old line, its replacement, and the rewrite of the file with
// a one-time backup.
#pragma once

#include <string>

// The number of CONFIG.SYS lines read: the upgrade runs that many passes.
int GetLineCount();
// The next driver line still to be offered, upper-cased; empty when none is left.
std::string OldConfigSysLine();
// The replacement for the line OldConfigSysLine found last, ending in a line feed.
std::string NewConfigSysLine();
// Rewrites C:\CONFIG.SYS with the replacement in place of the old line.
// 1 when written; 2 when it failed (the PC then keeps a C:\CONFIG.SYS as before).
int WriteConfigSysLine(const std::string& newConFigSysLine);
