// The lines a fresh install adds: the extension program's line for
// AUTOEXEC.BAT, the driver's DEVICE= line for CONFIG.SYS and, when DOS has
// no free drive letter, a LASTDRIVE= line before it. The device name is the
// same on both lines: it is how the extension program finds the driver.
//
//   C:\CDROM\MSCDEX.EXE /D:KORVEX /L:D /V
//   LASTDRIVE=F
//   DEVICE=C:\CDROM\VEL001.SYS /D:KORVEX /P:0300 /S:2 /V
#pragma once

#include <cstddef>
#include <string>

// The device name used when none is given: KORVEX, or once chosen the first
// of KORVEX1 to KORVEX90 that no earlier line uses. Kept for the run.
extern char DEFAULT_DEVICENAME[9];

// The longest line the installer writes; a longer one is refused, never cut.
constexpr size_t maxComposedLineChars = 79;

// Picks the default device name when none is given and AUTOEXEC.BAT already
// names a KORVEX device: 1, or 24 when all ninety candidates are taken.
int chooseDefaultDeviceName();
// set_deviceName when given, else DEFAULT_DEVICENAME.
std::string deviceNameToWrite();

// Each without its line end but the LASTDRIVE= line, which carries one.
std::string composeAutoexecLine(char drive_letter);
std::string composeLastdriveLine(char automatic_letter);
std::string composeDeviceLine();

// Sets the default name back to KORVEX (a new run, a test).
void resetDefaultDeviceName();
