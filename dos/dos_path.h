// DOS path syntax: "A:\INSTALL.DAT", "A:FILE" (against A:'s current
// directory), "\DIR\FILE" (the current drive's root), "FILE". Backslash and
// slash both separate; "." and ".." are folded, ".." stopping at the root as
// DOS stops it. Names are upper-cased, as DOS stores them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"

namespace dos {

// The longest fully qualified path DOS accepts ("C:\" and 76 more).
constexpr size_t kMaxDosPathChars = 79;

struct DosPath {
  uint8_t drive = 0;                    // 0 = A
  std::vector<std::string> components;  // upper-case, from the root down

  std::string text() const;  // "C:\CDROM\VEL001.SYS"
};

// Whether DOS allows the character in a file name (no control characters,
// wildcards, separators of a command line); and whether an upper-case name,
// with or without an extension, is one of DOS's devices (CON, NUL, ...).
bool isDosNameChar(unsigned char c);
bool isDosDeviceName(const std::string& upper_name);

// Refuses NUL bytes and control characters, wildcards and the other
// characters DOS does not allow in names, device names (CON, NUL, ...) and
// paths longer than kMaxDosPathChars once qualified.
Result<DosPath> parseDosPath(std::string_view path, uint8_t current_drive,
                             const std::array<std::vector<std::string>, 26>& current_dirs);

}  // namespace dos
