// Reading and analysing C:\AUTOEXEC.BAT and C:\CONFIG.SYS at start-up: the
// two line tables the writer and the upgrade write back, the device names
// and ports earlier installations use, and the driver lines an upgrade offers.
#pragma once

// Reads both files and returns the analysis code for ReadERRORCODE:
// 1 nothing found, 7 extension-program lines, 6 driver lines, 8 both,
// 20 a deciding driver line without switches, 2 a file could not be read.
int readSystemFiles();
// 1 once any driver line of the product was seen: Upgrade is offered.
int CheckNeedUpgrade();
// Frees the line tables at program end.
void deleteSystemFiles();
