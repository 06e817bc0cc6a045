// The checks of a base I/O address text and of a drive letter that guard
// the lines the installer writes.
#pragma once

// 1 when `addr` is four hexadecimal digits ending in 0, 4, 8 or C; else 9, 10 or 12.
int checkPortAddr(const char* addr);
// Checks set_driveLetter against the free letters and the last drive in use;
// 1, or 14, 15, 16 or 17. A letter given is cut to one capital.
int checkDrive(const char* availLastDrive, char valLastdrive);
