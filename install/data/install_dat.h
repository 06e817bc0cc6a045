// INSTALL.DAT's contents as the installer keeps them for the whole run:
// the target path, the free space the installation needs, and one record
// per file to copy with the size and time its source had at start-up. The
// text itself is read by install_dat_parser.
#pragma once

#include <cstdint>

#include "disk_info/install_dat_parser.h"

// A file's date and time as DOS packs them (functions 5700h/5701h): the time
// word first, then the date word, each filled from bit 0 up.
struct FileDateTime {
  uint16_t ft_tsec : 5;  // seconds / 2
  uint16_t ft_min : 6;
  uint16_t ft_hour : 5;
  uint16_t ft_day : 5;
  uint16_t ft_month : 4;
  uint16_t ft_year : 7;  // years since 1980
};
static_assert(sizeof(FileDateTime) == 4, "two packed 16-bit words");

struct files2copy {
  char filename[80];  // the entry as trimmed; may hold a subdirectory part
  char filesize[80];  // the source's length in decimal; empty when it did not open
  FileDateTime ftime;  // zero when the source did not open
};

extern char destPath[80];  // "C:\CDROM": drive, colon, directory; no trailing backslash
extern uint32_t tgtMinSize;
extern uint32_t totFileSize;
extern files2copy* datLines[maxLines];  // the entries in file order, then a null pointer
extern int16_t datLineCount;

// Reads src_drive + src_dir + "INSTALL.DAT" and fills the values above.
// kSuccess when it gives the installer what it needs; kFailure otherwise
// (and the installer does not start), the parameters read before a bad
// line then set, no record made.
int readFileDat();
// Frees the entries of datLines.
void deleteFileDat();
