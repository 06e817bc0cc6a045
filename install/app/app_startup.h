// The installer's start-up and shutdown as DOS runs it: from the program's
// own path to the distribution location, the critical-error handler, the
// information file, the loaders, the event loop, and the cleanup.
#pragma once

#include <stdio.h>

#include "dos/console_key.h"

struct StartupIO {
  FILE* out = stdout;
  int (*readKey)() = dos::readKey;  // one key, no Enter after it
};

// The exit code (DOS's error level) when the information file could not be
// read or an install failed and ended the program.
constexpr int kExitNotInstalled = 1;

// The program: argv[0] is its DOS path. Returns 0, or kExitNotInstalled.
int installerMain(int argc, char** argv, const StartupIO& io = StartupIO{});

extern const char* const missingInformationFileText;
