// The bookkeeping of one upgrade run: which line was found last, and whether
// this run has already made its one backup of C:\CONFIG.SYS.
#pragma once

// Index of the line OldConfigSysLine found; NewConfigSysLine adds 1, and
// WriteConfigSysLine replaces the line at Conf_lineMonitor - 1.
extern int Conf_lineMonitor;
// 1 until the first upgraded line has been written in this run.
extern int FirstTimeUpgrade;

// A fresh run: no line found, no backup made (a test).
void resetUpgradeState();
