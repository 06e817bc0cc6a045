// INSTALL.DAT, the installer's information file on the distribution disk:
// the target drive and directory, the free space the installation needs and
// the files to copy, read once at start-up and kept for the whole run.
//
// The format, as the reader takes it (every line is trimmed with `alltrim`
// first, so nothing on a line may contain a blank):
//
//   [Params]
//   TargetDriveName=C
//   TargetDirName=\CDROM
//   TargetMinSize=1000000
//   [Files]
//   VEL001.SYS          <- entry 0: the driver
//   MSCDEX.EXE          <- entry 1: the CD-ROM extension program
//   README.TXT
//   [End]
//
// The three lines after [Params] are slots taken in that order; a slot whose
// line does not begin with its key is skipped. Headings match in any case.
#pragma once

#include <cstdint>

constexpr int maxLines = 500;
constexpr int maxDatFileLines = 100;  // lines of INSTALL.DAT looked at
constexpr int maxDatLineChars = 99;   // characters kept of a line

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

// Reads src_drive + src_dir + "INSTALL.DAT". 1 when it was read and gives the
// installer what it needs, 0 otherwise (and the installer does not start).
int readFileDat();
// Frees the entries of datLines.
void deleteFileDat();
// Trims white space on both sides, then cuts the text at its first blank.
void alltrim(char* str);
