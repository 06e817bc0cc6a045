// What the installer asks DOS about the PC's drives: how many letters DOS
// provides (LASTDRIVE), how many of them are in use, and the free space of
// the target drive. The letters come from DOS's current directory
// structures, found through the list of lists, read in memory as DOS lays
// them out for its version.
#pragma once

#include <cstdint>

#include "dos/far_address.h"
#include "support/result.h"

// One entry of DOS's current directory structure array as the installer
// declares it: 81 bytes; DOS 4 and later space the entries 88 bytes apart.
#pragma pack(push, 1)
struct CDS {
  char current_path[67];
  uint16_t flags;  // non-zero: the drive is in use
  dos::FarAddress dpb{};
  uint8_t u[6];
  uint16_t backslash_offset;
};
#pragma pack(pop)
static_assert(sizeof(CDS) == 81, "the DOS 3 entry");

// DOS function 36h's answer, as the free-space record holds it.
struct dfree {
  uint16_t df_avail;  // free clusters
  uint16_t df_total;
  uint16_t df_bsec;   // bytes per sector
  uint16_t df_sclus;  // sectors per cluster; FFFFh for a drive DOS does not know
};

// `drive` 0 is A. Null when DOS has no usable CDS (before DOS 3, or its
// pointer is FFFF:FFFF) or the drive lies at or past LASTDRIVE.
CDS* currdir(uint16_t drive);

// 1 with the LASTDRIVE letter and the letter of the last drive in use
// (64 plus the number of drives in use, gaps not counted); 0 when a drive
// entry cannot be read, the outputs then untouched.
int _dos_lastdrive(char* dosLastdrive, char* valLastdrive);

// The letters after valLastdrive up to and including dosLastdrive ("DE"
// with A to C in use and LASTDRIVE=E), empty when none is free. When DOS
// offers no drive table, no letter is known to be free: both outputs are
// the LASTDRIVE letter and the text is empty. The text stays valid until
// the program ends.
char* _dos_availLastDrive(char* dosLastdrive, char* valLastdrive);

// `drive` 0 is the current drive, 1 A. A drive DOS does not know has no
// space to install to: 0.
void _dos_freeDiskSpace(int drive, uint32_t* freediskspace);
// Function 36h into the record; refused for a drive DOS does not know.
support::Result<dfree> queryFreeSpace(int drive);

// Forgets what currdir learnt at its first call (a new PC was booted).
void resetDriveQueries();
