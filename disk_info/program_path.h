// Where the installer was started from: the distribution location that
// INSTALL.DAT and the files to copy are read from.
#pragma once

#include <cstddef>
#include <string>

#include "support/result.h"

// What the installer keeps a program's directory in: 65 characters and a zero.
constexpr size_t kProgramDirectoryBytes = 66;

struct ProgramPlace {
  std::string drive;      // "A:"
  std::string directory;  // "\", "\SETUP\"
};

// Splits a DOS program path ("A:\INSTALL.EXE", "A:\SETUP\INSTALL.EXE") into
// its drive and directory. A path without a drive or without a root is
// completed from the current drive and directory. Refused when the
// directory would not fit kProgramDirectoryBytes.
support::Result<ProgramPlace> splitProgramPath(const char* path);
