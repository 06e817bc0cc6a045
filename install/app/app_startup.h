// The installer's start-up and shutdown as DOS runs it: from the program's
// own path to the distribution location, the critical-error handler, the
// information file, the loaders, the event loop, and the cleanup.
#pragma once

#include <stdio.h>

// Splits a DOS program path ("A:\INSTALL.EXE", "A:\SETUP\INSTALL.EXE") into
// its drive ("A:") and directory ("\", "\SETUP\"). A path without a drive
// or without a root is completed from the current drive and directory.
// False when the parts do not fit (drive 3 bytes, directory 66 bytes).
[[nodiscard]] bool splitProgramPath(const char* path, char* drive, char* dir);

struct StartupIO {
  FILE* out = stdout;
  int (*readKey)() = getchar;
};

// The program: argv[0] is its DOS path. Returns 0 on every path.
int installerMain(int argc, char** argv, const StartupIO& io = StartupIO{});

extern const char* const missingInformationFileText;
