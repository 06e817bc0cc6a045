// Where the installer was started from: the distribution location that
// INSTALL.DAT and the files to copy are read from.
#pragma once

// Splits a DOS program path ("A:\INSTALL.EXE", "A:\SETUP\INSTALL.EXE") into
// its drive ("A:") and directory ("\", "\SETUP\"). A path without a drive
// or without a root is completed from the current drive and directory.
// False when the parts do not fit (drive 3 bytes, directory 66 bytes).
[[nodiscard]] bool splitProgramPath(const char* path, char* drive, char* dir);
