// The names a FAT directory entry holds: eight characters, a dot and three
// more, in upper case, as DOS writes them (the 11 bytes of the entry, padded
// with blanks), and why a host file name cannot be one of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/result.h"

namespace boot {

using ShortName = std::array<uint8_t, 11>;

// Whether DOS can hold the host name as it is, ignoring case; if not, which
// rule it breaks ("not an 8.3 name: ...", "characters DOS does not allow in
// a name: ...", "the name of DOS's device CON").
support::Result<void> checkDosName(const std::string& host_name);

// Upper case ASCII, as DOS would store it ("readme.txt" -> "README.TXT").
std::string dosName(const std::string& host_name);

// A name checkDosName accepts, as the entry's 11 bytes.
ShortName packShortName(const std::string& dos_name);
// The entry's bytes as a name ("README.TXT", "MAKEFILE"); a first byte 05h
// stands for E5h, as DOS keeps it.
std::string unpackShortName(const uint8_t* entry);

}  // namespace boot
