// INSTALL.DAT, the installer's information file on the distribution disk,
// read as text: the target drive and directory, the free space the
// installation needs and the files to copy. Nothing here touches a disk but
// readInstallDat, which reads the text through DOS; the installer's
// readFileDat and dos-boot both take their answers from here.
//
// The format, as the parser takes it (every line is trimmed with `alltrim`
// first, so nothing on a line may contain a blank; only the first 100 lines
// count):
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
#include <optional>
#include <string>
#include <vector>

constexpr int maxLines = 500;
constexpr int maxDatFileLines = 100;  // lines of INSTALL.DAT looked at
constexpr int maxDatLineChars = 99;   // characters kept of a line

struct InstallDatContents {
  // "C:\CDROM": the drive name, a colon and the directory, when a parameter
  // slot named either (a directory alone is the directory alone).
  std::optional<std::string> destPath;
  std::optional<uint32_t> minSize;  // saturated at 2^32 - 1; negative is the maximum too
  std::vector<std::string> files;   // the entries as trimmed, in file order
};

struct InstallDatParse {
  // On an error, the parameters read before it and no files (a reader that
  // stops at a bad line has already taken the lines above it).
  InstallDatContents contents;
  std::string error;  // empty when the text gives the installer what it needs
  bool ok() const { return error.empty(); }
};

// `text` is the file as read in text mode (lines end in a line feed).
// `sourceDirectory` is where the entries are read from ("A:\"): an entry
// whose path there would not fit DOS's 79 characters is refused.
InstallDatParse parseInstallDat(const std::string& text, const std::string& sourceDirectory);

// Reads sourceDirectory + "INSTALL.DAT" through DOS in text mode, up to its
// 100th line, and parses it; a file that cannot be opened or read whole up
// to there is an error with nothing in it.
InstallDatParse readInstallDat(const std::string& sourceDirectory);

// Trims white space on both sides, then cuts the text at its first blank.
void alltrim(char* str);
